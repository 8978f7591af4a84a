// The number scan of ids written as text in the game's tables.

#include <gtest/gtest.h>

#include "logic/XmlSections.h"

namespace {

// Runs ScanInt32 over a table of texts and checks both its result and the number it hands back.
// Leading blanks, a sign and trailing characters are accepted, while a text without digits and a
// number beyond 32 bits give separate failures.
TEST(TableIds, NumbersOfIds) {
  struct SRow {
    const char* text;
    vt::logic::EIdScan result;
    int value;
  };
  // The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus is applied.
  const SRow rows[] = {
      {"12", vt::logic::EIdScan::Ok, 12},
      {" \t12", vt::logic::EIdScan::Ok, 12},
      {"12abc", vt::logic::EIdScan::Ok, 12},
      {"-7", vt::logic::EIdScan::Ok, -7},
      {"+7]", vt::logic::EIdScan::Ok, 7},
      {"abc", vt::logic::EIdScan::NoNumber, -1},
      {"", vt::logic::EIdScan::NoNumber, -1},
      {"  ", vt::logic::EIdScan::NoNumber, -1},
      {"-", vt::logic::EIdScan::NoNumber, -1},
      {"2147483647", vt::logic::EIdScan::Ok, 2147483647},
      {"-2147483648", vt::logic::EIdScan::Ok, -2147483647 - 1},
      {"2147483648", vt::logic::EIdScan::OutOfRange, -1},
      {"99999999999999999999999", vt::logic::EIdScan::OutOfRange, -1},
  };
  for (const SRow& row : rows) {
    // The failing rows expect this same -1, so a scan that wrote 0 on failure would be caught.
    int value = -1;
    EXPECT_EQ(vt::logic::ScanInt32(row.text, value), row.result) << '"' << row.text << '"';
    EXPECT_EQ(value, row.value) << '"' << row.text << '"';
  }
}

} // namespace
