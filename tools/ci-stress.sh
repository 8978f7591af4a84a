#!/usr/bin/env bash
# Runs the test suite several times in a row while busy processes load the machine, to show
# that no test depends on a quiet machine (a fixed sleep, a deadline too short, an input sent
# once). Builds the test configuration first. Stops at the first run that fails.
#
#   tools/ci-stress.sh [-n BUSY] [-r RUNS] [-j JOBS] [-- ctest arguments...]
#     -n BUSY   busy processes beside the suite (default: 4 x the cores)
#     -r RUNS   runs of the suite in a row (default 3)
#     -j JOBS   tests at the same time (default: one more than the cores, as ./test.sh runs them)
#   e.g. tools/ci-stress.sh -r 3 -j 4 -- -L window      # the real-window tests alone
#
# Each run's log is kept as build/test/stress-<n>.log; the last line says how it went.
set -euo pipefail
cd "$(dirname "$0")/.."
cores=$(nproc)
busy=$((4 * cores))
runs=3
jobs=$((cores + 1))
while getopts "n:r:j:" option; do
  case $option in
    n) busy=$OPTARG ;;
    r) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cmake --preset test > /dev/null
cmake --build --preset test -j "$cores"

pids=()
stop_busy() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
}
trap stop_busy EXIT
for _ in $(seq "$busy"); do
  bash -c 'while :; do :; done' &
  pids+=($!)
done
echo "ci-stress: $busy busy processes on $cores cores, $runs runs of the suite with -j $jobs"

failed=0
for run in $(seq "$runs"); do
  log="build/test/stress-$run.log"
  start=$(date +%s)
  if ctest --preset test -j "$jobs" "$@" > "$log" 2>&1; then result=passed; else result=FAILED; failed=1; fi
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  echo "ci-stress: run $run $result in $(( $(date +%s) - start )) s (load $load):" \
       "$(grep -E 'tests passed|tests failed' "$log" | tail -n 1)"
  grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Not Run)' "$log" || true
  [ "$failed" = 0 ] || break
done
exit "$failed"
