#!/usr/bin/env bash
# Installs what is missing and checks that every C++ file is formatted. Then builds what
# `./run.sh` builds (the release preset, the system compiler, every file compiled alone), and
# checks that the game reaches its menu, installed and not (tools/check-first-command.sh).
# Then builds the test configuration (AddressSanitizer + UBSan, with the fuzz targets and the
# benchmarks, warnings as errors) and runs every test but the long ones (label "long":
# `ctest --preset long`), each benchmark once briefly among them; then the threaded sound
# tests under ThreadSanitizer. Each sanitizer build starts beside the stage before it, at the
# lowest priority, so no core idles while a stage waits. Says how long each stage took.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc)
# Some tests wait on a window, the clock or a sound device for part of their time: one test
# more than there are cores keeps every core busy meanwhile.
tests_at_once=$((jobs + 1))
echo "test.sh: $jobs processors, $tests_at_once tests at once"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Every C++ file formatted as .clang-format says (names the ones that are not).
./tools/format-check.sh
# Only the file layer reaches files (names each raw file call elsewhere; a second).
./tools/check-file-layer.sh

# Builds a configuration in the background, at the lowest priority, into a log: beside another
# stage it takes only the processor time that stage leaves idle (single-threaded steps, tests
# waiting on a window or the clock), and all of it once alone. Sets `background` to its group.
# It runs in a process group of its own, to be stopped whole, but in this session: the
# scheduler shares the processors out between sessions first, whatever their priority.
background=
build_in_background() {
  local preset=$1
  set -m
  nice -n 19 bash -c "cmake --preset $preset && cmake --build --preset $preset -j $jobs" \
    >"build/$preset-build.log" 2>&1 &
  background=$!
  set +m
}
# Waits for the background build, shows its output and stops the script when it failed.
finish_background() {
  local preset=$1 status=0
  wait "$background" || status=$?
  background=
  cat "build/$preset-build.log"
  if [ "$status" -ne 0 ]; then
    echo "test.sh: the $preset build failed"
    exit "$status"
  fi
}
trap '[ -z "$background" ] || kill -- -"$background" 2>/dev/null || true' EXIT
mkdir -p build

start=$SECONDS
build_in_background test
./tools/check-first-command.sh
echo "test.sh: first-command stage (release build, menu, install) took $((SECONDS - start)) s"

start=$SECONDS
finish_background test
build_in_background tsan
ctest --preset test -j "$tests_at_once"
echo "test.sh: AddressSanitizer stage (the rest of its build, and its tests) took $((SECONDS - start)) s"

start=$SECONDS
finish_background tsan
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --preset tsan -j "$tests_at_once"
echo "test.sh: ThreadSanitizer stage (the rest of its build, and its tests) took $((SECONDS - start)) s"
