#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and runs it on the sample data.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
# The release build and the sample game's packs, as CI checks them.
./tools/build-game.sh data/demo
game="$PWD/build/release/src/vantrelle"
cd data/demo
exec "$game" "$@"
