#!/usr/bin/env bash
# Builds and runs the benchmarks (Google Benchmark) in the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build -DKOFRA_TESTS=ON
build/bin/bench_walks "$@"
scripts/bench_discovery.sh
