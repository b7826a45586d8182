#!/usr/bin/env bash
# Installs what is missing, builds Brevanto and runs every test on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
./tools/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --no-tests=error --timeout 300 -j "$(nproc)" "$@"
