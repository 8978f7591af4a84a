#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and runs it on the sample data.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset release
# What playing and `cmake --install` need: the game, the packer, the checker and the sample
# game's packs for installing; `./test.sh` builds the tests, benchmarks and the rest.
cmake --build --preset release -j "$(nproc)" --target vantrelle vtpack vtcheck demo_packs
# The game reads its pictures from "graphics.pac" and its sounds from "sounds.pac", as a
# shipped game does: pack the sample game's folders beside them.
build/release/tools/vtpack --game data/demo
game="$PWD/build/release/src/vantrelle"
cd data/demo
exec "$game" "$@"
