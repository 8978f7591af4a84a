// The debug action table and the parameter check: every row against empty, one-, two- and
// three-part parameters.

#include <gtest/gtest.h>

#include <set>

#include "editor/DebugActions.h"

namespace {
const std::set<int> kNoText{2, 9, 10, 14, 16, 18};
const std::set<int> kOnePart{1, 3, 4, 6, 7, 11, 13, 15, 17, 19, 23};
const std::set<int> kTwoParts{8, 12};
const std::set<int> kThreeParts{5, 20, 21, 22};

// What the dialog must say for a row given text of n non-empty parts (0: empty text).
std::string Expected(int row, int parts) {
  if (parts == 0) return kNoText.count(row) ? "" : "Parameters field is null!";
  int wanted = 0;
  if (kOnePart.count(row)) wanted = 1;
  if (kTwoParts.count(row)) wanted = 2;
  if (kThreeParts.count(row)) wanted = 3;
  if (wanted == 0) return "";
  if (wanted == 3) return parts == 3 ? "" : "Bad parameters";
  return parts == wanted ? "" : "Bad parameters";
}
} // namespace

TEST(DebugActions, EveryRowAgainstEveryPartCount) {
  const char* texts[] = {"", "tevo", "tevo,A", "tevo, 500 ,400"};
  for (int row = 0; row < kDebugActionCount; ++row)
    for (int parts = 0; parts <= 3; ++parts)
      EXPECT_EQ(CheckActionParameters(row, texts[parts], false), Expected(row, parts))
          << DebugAction(row).displayName << " with \"" << texts[parts] << "\"";
}

TEST(DebugActions, ReadOnlyFieldsAndBlankPartsAndRowsOutOfRange) {
  EXPECT_EQ(CheckActionParameters(3, "", true), "");
  EXPECT_EQ(CheckActionParameters(3, "   ", false), "Parameters field is null!");
  EXPECT_EQ(CheckActionParameters(8, "tevo, ", false), "Bad parameters");
  EXPECT_EQ(CheckActionParameters(5, "a,,c", false), "Bad parameters");
  EXPECT_EQ(CheckActionParameters(kDebugActionCount, "", false), "");
  EXPECT_EQ(CheckActionParameters(-1, "", false), "");
}

TEST(DebugActions, EveryHintPassesItsOwnRow) {
  for (int row = 0; row < kDebugActionCount; ++row) {
    std::string hint = DebugAction(row).hint;
    const std::string prefix = "Add. Parameters: ";
    if (hint.rfind(prefix, 0) == 0) hint = hint.substr(prefix.size());
    if (hint.empty()) continue;
    EXPECT_EQ(CheckActionParameters(row, hint, false), "") << DebugAction(row).displayName;
  }
}
