#!/usr/bin/env bash
# Installs what is missing and checks that every C++ file is formatted. Then builds what
# `./run.sh` builds (the release preset, the system compiler, every file compiled alone), and
# checks that the game reaches its menu, installed and not (tools/check-first-command.sh).
# Then builds the test configuration (AddressSanitizer + UBSan, with the fuzz targets and the
# benchmarks, warnings as errors) and runs every test but the long ones (label "long":
# `ctest --preset long`), each benchmark once briefly among them; then the threaded sound
# tests under ThreadSanitizer. Says how long each stage took.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc)
# Some tests wait on a window, the clock or a sound device for part of their time: one test
# more than there are cores keeps every core busy meanwhile.
tests_at_once=$((jobs + 1))
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Every C++ file formatted as .clang-format says (names the ones that are not).
./tools/format-check.sh

start=$SECONDS
./tools/check-first-command.sh
echo "test.sh: first-command stage (release build, menu, install) took $((SECONDS - start)) s"

start=$SECONDS
cmake --preset test
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$tests_at_once"
echo "test.sh: AddressSanitizer stage (build and tests) took $((SECONDS - start)) s"

start=$SECONDS
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --preset tsan -j "$tests_at_once"
echo "test.sh: ThreadSanitizer stage (build and tests) took $((SECONDS - start)) s"
