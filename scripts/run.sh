#!/usr/bin/env bash
# Builds the program and starts it; arguments are passed on (a map file).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMAP_TESTS=OFF
ninja -C build/run quillmap
exec build/run/src/app/quillmap "$@"
