#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and runs it on the sample data.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
# The game reads its pictures from "graphics.pac" and its sounds from "sounds.pac", as a
# shipped game does: pack the sample game's folders (hard-linked into a staging folder; its
# logs stay out).
stage="$PWD/build/release/demo-packs"
rm -rf "$stage" && mkdir -p "$stage/graphics" "$stage/sounds"
cp -al data/demo/. "$stage/graphics/" && rm -f "$stage/graphics/"*.pac "$stage/graphics/"*.log
mv "$stage/graphics/Sounds" "$stage/sounds/Sounds"
build/release/tools/vtpack "$stage/graphics" data/demo/graphics.pac
build/release/tools/vtpack "$stage/sounds" data/demo/sounds.pac
game="$PWD/build/release/src/vantrelle"
if [ ! -x "$game" ]; then
  echo "Built the libraries, tools and benchmarks in build/release."
  echo "The game cannot start yet: its window and start-up are not built."
  exit 0
fi
cd data/demo
exec "$game" "$@"
