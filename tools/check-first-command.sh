#!/usr/bin/env bash
# What a newcomer's `./run.sh` does, checked headless: builds with tools/build-game.sh (the
# release preset), packs a scratch copy of the sample game (never the checkout), starts the
# built game on it and checks that it reaches the user menu and exits cleanly; then installs
# into a scratch prefix and starts the installed game with no argument the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cp -a data/demo "$scratch/demo"
rm -f "$scratch"/demo/*.pac "$scratch"/demo/*.log
./tools/build-game.sh "$scratch/demo"

# Starts a game program in a folder for 60 frames with no input and checks the frame it drew
# last against the README's picture of the menu. The player's folder is a scratch one.
reaches_menu() {
  local what=$1 folder=$2
  shift 2
  local picture="$scratch/${what// /-}.png" output status=0
  output=$(cd "$folder" && XDG_DATA_HOME="$scratch/player" VT_TEST_FRAMES=60 \
    VT_TEST_STEP=0.033 VT_TEST_DUMP="50:$picture" "$@" 2>&1) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "check-first-command: $what exited with $status:"
    echo "$output"
    return 1
  fi
  # ImageMagick's root-mean-square difference, 0 to 1: the menu differs from its picture
  # only by its drifting clouds (about 0.02); any other screen by 0.2 or more.
  local difference
  difference=$( (compare -metric RMSE "$root/docs/menu.png" "$picture" null: 2>&1 || true) |
    sed -n 's/.*(\(.*\)).*/\1/p')
  if ! awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.08) }'; then
    echo "check-first-command: $what did not show the menu (difference ${difference:-none})"
    echo "$output"
    return 1
  fi
  echo "check-first-command: $what reached the menu and exited cleanly"
}

reaches_menu "the built game" "$scratch/demo" "$root/build/release/src/vantrelle"

cmake --install build/release --prefix "$scratch/prefix" >/dev/null
mkdir "$scratch/elsewhere"
reaches_menu "the installed game" "$scratch/elsewhere" "$scratch/prefix/bin/vantrelle"
