#!/usr/bin/env bash
# Checks that the CTest tests of a test program together run each of its cases exactly once.
# Usage: check-test-filters.sh <program> <filters file>; each line of the filters file is a
# test's name and the gtest filter it runs the program with ("Suite.*:*/Suite.*"). A suite name
# used in two files would run its cases in both tests; a case no filter matches, in none.
set -euo pipefail
program=$1
filters=$2
listing=$("$program" --gtest_list_tests)
# gtest lists "Suite." lines, then the suite's cases indented, each maybe followed by "  # ...".
awk -v filters="$filters" '
  BEGIN {
    while ((getline line < filters) > 0) {
      split(line, field, " ")
      ++testCount
      count = split(field[2], pattern, ":")
      for (i = 1; i <= count; ++i) {
        regex = pattern[i]
        gsub(/[.+^$()|{}\[\]\\]/, "\\\\&", regex)
        gsub(/\*/, ".*", regex)
        gsub(/\?/, ".", regex)
        ++patterns
        patternRegex[patterns] = "^" regex "$"
        patternTest[patterns] = field[1]
      }
    }
  }
  /^[^ ]/ { suite = $1; next }
  /^  / {
    name = suite $1
    ++cases
    matched = 0
    tests = ""
    for (i = 1; i <= patterns; ++i) {
      if (name ~ patternRegex[i] && index(" " tests " ", " " patternTest[i] " ") == 0) {
        ++matched
        tests = tests " " patternTest[i]
      }
    }
    if (matched != 1) {
      printf "%s is run by %d tests:%s\n", name, matched, tests
      ++wrong
    }
  }
  END {
    if (cases == 0) { print "the program lists no case"; exit 1 }
    if (wrong > 0) {
      printf "%d of the %d cases are not run by exactly one of the %d tests\n", wrong, cases, testCount
      exit 1
    }
    printf "%d cases, each run by one of %d tests\n", cases, testCount
  }' <<<"$listing"
