#!/usr/bin/env bash
# Builds and runs the benchmarks (Google Benchmark) in the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build -DKOFRA_TESTS=ON -DCMAKE_BUILD_TYPE=Release
build/bin/bench_walks "$@"
scripts/bench_desktop.sh build/bin/kofragui
