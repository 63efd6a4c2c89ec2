#!/usr/bin/env bash
# Builds the program and starts it; arguments are passed on (a map file).
# Without an argument it opens the demo game that the build generates.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMAP_TESTS=OFF
ninja -C build/run quillmap
if [ $# -eq 0 ]; then
  set -- "$PWD/build/run/demo/GAMEMAPS.DMO"
fi
exec build/run/src/app/quillmap "$@"
