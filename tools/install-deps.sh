#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, if any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkgconf clang lld libclang-rt-14-dev clang-format clang-tidy
  libsdl2-dev libimgui-dev libpugixml-dev libzip-dev libfreetype-dev libfontconfig-dev
  libpng-dev libjpeg-dev zlib1g-dev libvorbis-dev libogg-dev
  libgtest-dev googletest libbenchmark-dev libx11-dev
  xvfb xauth xdotool openbox x11-utils imagemagick sox vorbis-tools zip
  fonts-dejavu-core libgl1 libgl1-mesa-dri
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
