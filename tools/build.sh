#!/usr/bin/env bash
# Configures (once) and builds into build/: everything, or only the targets named
# (tools/build.sh brevanto builds the program and the files it ships, without the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$(nproc)" "${targets[@]}"
