#!/usr/bin/env bash
# Sets up, builds and starts the program on its embedded default drive, in the face
# --ui auto chooses: windows on a reachable desktop, the terminal otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DKOFRA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
exec build/bin/kofragui "$@"
