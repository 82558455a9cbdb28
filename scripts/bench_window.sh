#!/usr/bin/env bash
# The window frontend's benchmarks (Google Benchmark, bench_window) on a virtual X server:
# start to the main window shown with a warm cache and its peak memory, a list box of 32,767
# entries filled and shown, a click in a dialog answered.
#   scripts/bench_window.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/bench_window"
