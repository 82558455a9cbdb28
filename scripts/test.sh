#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build and the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
scripts/build.sh build -DKOFRA_TESTS=ON
scripts/build.sh build-asan -DKOFRA_TESTS=ON -DKOFRA_SANITIZE=ON
ctest --test-dir build --output-on-failure -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
scripts/fuzz.sh
