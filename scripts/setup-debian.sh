#!/usr/bin/env bash
# Installs everything quillmap needs to build, test and run on Debian 12.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev          # libFuzzer and the sanitizer runtimes for the fuzz targets
  clang-format                     # ninja check-style
  zlib1g-dev libsdl2-dev libgtk-3-dev
  libdeflate-dev                   # whole-image compression of the smaller PNG files
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev python3 xvfb          # independent PNG checks and headless window tests
  tiled                            # tmxrasterizer renders our Tiled maps in the tests
  libtinyxml2-dev nlohmann-json3-dev  # readers of Tiled maps and JSON levels
  dosbox xdotool x11-apps imagemagick  # the shipped DOS games run what the imports wrote, checked by screenshot
  libadplug-dev                    # the OPL2/OPL3 emulators that render AdLib sounds and music
  adplay sox                       # AdPlug's own player and sox check the written IMF and WAV files in the tests
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
