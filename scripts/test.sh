#!/usr/bin/env bash
# Sets up, builds and runs every test: a Release build, as users and packagers build it, and
# the sanitizer build; both turn compiler warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
scripts/build.sh build -DKOFRA_TESTS=ON -DCMAKE_BUILD_TYPE=Release -DKOFRA_WERROR=ON
scripts/build.sh build-asan -DKOFRA_TESTS=ON -DKOFRA_SANITIZE=ON -DKOFRA_WERROR=ON
ctest --test-dir build --output-on-failure -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
scripts/fuzz.sh
