#!/usr/bin/env bash
# Builds and runs the benchmarks (Google Benchmark) in the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build -DKOFRA_TESTS=ON -DCMAKE_BUILD_TYPE=Release
build/bin/bench_walks "$@"
# One program call of a batch: a real DOS program under DOSBox against a host program.
[ -x build/bin/bench_dos_call ] && build/bin/bench_dos_call "$@"
# The archiver stand-ins against their back-ends run directly.
scripts/bench_standins.sh build
