#!/usr/bin/env bash
# Checks that each case of a test program is written in one of the files whose CTest tests run
# it (each file's test runs the cases written in it: a case in any other file, a header say,
# would run in no test).
# Usage: check-test-files.sh <program> <files list>; the list has one test file a line.
set -euo pipefail
program=$1
files=$2
listing=$("$program" --vt_list_files)
awk -F '\t' -v files="$files" '
  BEGIN {
    while ((getline line < files) > 0) if (line != "") { known[line] = 1; ++fileCount }
  }
  {
    ++cases
    if (!($1 in known)) {
      printf "%s is written in %s, which is no test file of the program\n", $2, $1
      ++wrong
    }
  }
  END {
    if (cases == 0) { print "the program lists no case"; exit 1 }
    if (wrong > 0) {
      printf "%d of the %d cases are run by none of the %d tests\n", wrong, cases, fileCount
      exit 1
    }
    printf "%d cases, each run by the test of its file (%d files)\n", cases, fileCount
  }' <<<"$listing"
