#!/usr/bin/env bash
# Sets up, makes a Release build without the tests and packs it as a Debian package:
# build-package/kofragui_<version>-1_<arch>.deb, installing under /usr.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build-package -DCMAKE_BUILD_TYPE=Release -DKOFRA_TESTS=OFF
cd build-package
cpack -G DEB
ls -1 "$PWD"/*.deb
