#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and runs it on the sample data.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
game="$PWD/build/release/src/vantrelle"
if [ ! -x "$game" ]; then
  echo "Built the libraries, tools and benchmarks in build/release."
  echo "The game cannot start yet: its window and start-up are not built."
  exit 0
fi
cd data/demo
exec "$game" "$@"
