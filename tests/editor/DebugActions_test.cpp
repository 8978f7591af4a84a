// The parameter check of the "Execute Actions" dialog, as the dialog calls it (with the row's
// read-only flag): each row's example is the shape it takes, and the check holds every row to
// it.

#include <gtest/gtest.h>

#include <string>

#include "editor/DebugActions.h"
#include "editor/DebugElement.h"

namespace {

// What the dialog says of a text typed in a row.
std::string Check(int row, const std::string& text) {
  return CheckActionParameters(row, text, DebugRowControls(row).readOnly);
}

// The row's example of its additional parameters, without the label; empty when it shows none.
std::string Example(int row) {
  std::string hint = DebugAction(row).hint;
  const std::string label = "Add. Parameters: ";
  if (hint.rfind(label, 0) == 0) hint = hint.substr(label.size());
  return hint;
}

int PartsOf(const std::string& text) {
  int parts = 1;
  for (const char c : text) parts += c == ',' ? 1 : 0;
  return parts;
}

} // namespace

// A row with an example takes its number of parts: the example passes; a part less fails
// (nothing at all is "null"); a part more fails, but after a third part, which takes the rest
// of the text.
TEST(DebugActions, EachRowTakesTheShapeOfItsExample) {
  int rowsWithExamples = 0;
  for (int row = 0; row < kDebugActionCount; ++row) {
    const std::string example = Example(row);
    if (example.empty()) continue;
    ++rowsWithExamples;
    const std::string name = DebugAction(row).displayName;
    const int parts = PartsOf(example);
    EXPECT_EQ(Check(row, example), "") << name;
    const std::string fewer = parts == 1 ? "" : example.substr(0, example.find_last_of(','));
    EXPECT_EQ(Check(row, fewer), parts == 1 ? "Parameters field is null!" : "Bad parameters")
        << name << " with \"" << fewer << "\"";
    EXPECT_EQ(Check(row, example + ",x"), parts == 3 ? "" : "Bad parameters") << name;
  }
  EXPECT_GT(rowsWithExamples, kDebugActionCount / 2);
}

// A row without an example takes any text, or none (its text is only read, or not needed).
TEST(DebugActions, ARowWithoutAnExampleTakesAnyText) {
  for (int row = 0; row < kDebugActionCount; ++row) {
    if (!Example(row).empty()) continue;
    for (const char* text : {"", " ", "a", "a,b", "a,,c", "a,b,c,d"})
      EXPECT_EQ(Check(row, text), "") << DebugAction(row).displayName << " with \"" << text << "\"";
  }
}

TEST(DebugActions, ReadOnlyFieldsAndBlankPartsAndRowsOutOfRange) {
  EXPECT_EQ(CheckActionParameters(3, "", true), "");
  EXPECT_EQ(CheckActionParameters(3, "   ", false), "Parameters field is null!");
  EXPECT_EQ(CheckActionParameters(8, "tevo, ", false), "Bad parameters");
  EXPECT_EQ(CheckActionParameters(5, "a,,c", false), "Bad parameters");
  EXPECT_EQ(CheckActionParameters(kDebugActionCount, "", false), "");
  EXPECT_EQ(CheckActionParameters(-1, "", false), "");
}
