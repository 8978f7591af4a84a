#!/usr/bin/env bash
# Builds what playing and `cmake --install` need (the game, the packer, the checker and the
# sample game's packs for installing) with the release preset: the system compiler, each
# source compiled on its own. Then packs the game folder given (default data/demo) into its
# "graphics.pac" and "sounds.pac", as a shipped game is laid out. `./run.sh` plays what this
# builds and CI checks it (tools/check-first-command.sh), so the two never drift apart.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-data/demo}
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target vantrelle vtpack vtcheck demo_packs
build/release/tools/vtpack --game "$folder"
