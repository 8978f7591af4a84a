#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source of src/ (or the files
# given), with the compile database of the test build (configured first when missing).
# Exit status 1 when any check fires.
#   tools/tidy.sh                      # all of src/
#   tools/tidy.sh src/scene/Path.cpp   # some files
#   JOBS=2 tools/tidy.sh               # files checked at the same time (default: the cores)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test
if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset test > /dev/null
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(find src -name '*.cpp' | sort)
fi
jobs=${JOBS:-$(nproc)}
if printf '%s\0' "${files[@]}" | xargs -0 -n 4 -P "$jobs" clang-tidy -p "$build" --quiet \
     2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated' >&2); then
  echo "tidy: ${#files[@]} files clean"
else
  echo "tidy: findings above" >&2
  exit 1
fi
