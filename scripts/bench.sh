#!/usr/bin/env bash
# Builds and runs the benchmarks (Google Benchmark) in the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build -DKOFRA_TESTS=ON -DCMAKE_BUILD_TYPE=Release
build/bin/bench_walks "$@"
# One program call of a batch: a real DOS program under DOSBox against a host program.
build/bin/bench_dos_call "$@"
# Discovery over generated drives against one find pass; start-up time and memory.
scripts/bench_discovery.sh
# Sorted list boxes, long lists drawn, the picker, the disk search and the listing wait.
scripts/bench_desktop.sh build/bin/kofragui
# The archiver stand-ins against their back-ends run directly.
scripts/bench_standins.sh build
# kofracom's program calls (by full path, along PATH, from a big directory) and plain lines
# against dash.
scripts/bench_kofracom.sh
# Each figure against its peer in one run: the stand-ins' writers' memory, PKZIP against zip
# and 7zz -tzip, the picker against unzip -Z1, the viewer against wc -l, the disk search
# against find.
scripts/bench_peers.sh build
