#!/usr/bin/env bash
# Configures (once) and builds into build/: everything, or only the targets named
# (tools/build.sh brevanto builds the program and the files it ships, without the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
# A build with the tests is a developer's: a warning stops it. The program alone (./run.sh)
# is set up without -Werror, and keeps what an earlier build of the tests chose.
werror=OFF
if [ $# -eq 0 ]; then werror=ON; fi
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRV_WERROR="$werror"
elif [ "$werror" = ON ] && ! grep -q '^BRV_WERROR:BOOL=ON$' build/CMakeCache.txt; then
  cmake -S . -B build -DBRV_WERROR=ON
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$(nproc)" "${targets[@]}"
