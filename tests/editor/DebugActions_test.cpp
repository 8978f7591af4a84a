// The parameter check of the "Execute Actions" dialog, as the dialog calls it (with the row's
// read-only flag): each row's example is the shape it takes, and the check holds every row to
// it; and the parts a row asks for are those its element is built from.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "editor/DebugActions.h"
#include "editor/DebugElement.h"
#include "logic/ClipActionsTable.h"
#include "logic/ClipElement.h"
#include "logic/ModelDump.h"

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

// The row the dialog shows by that name (-1 when there is none, which the checks take as out
// of range).
int RowNamed(const std::string& name) {
  for (int row = 0; row < kDebugActionCount; ++row)
    if (name == DebugAction(row).displayName) return row;
  ADD_FAILURE() << "no row is named \"" << name << "\"";
  return -1;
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
  const int goToTevo = RowNamed("Go to Tevo");
  EXPECT_EQ(CheckActionParameters(goToTevo, "", true), "");
  EXPECT_EQ(CheckActionParameters(goToTevo, "   ", false), "Parameters field is null!");
  EXPECT_EQ(CheckActionParameters(RowNamed("Turn to direction"), "tevo, ", false),
            "Bad parameters");
  EXPECT_EQ(CheckActionParameters(RowNamed("Go to X,Y"), "a,,c", false), "Bad parameters");
  EXPECT_EQ(CheckActionParameters(kDebugActionCount, "", false), "");
  EXPECT_EQ(CheckActionParameters(-1, "", false), "");
}

// The parts a row asks for fit the parameters its action declares: no more than it declares,
// none for an action that takes no text, one at most for one built from one text (or the
// name's last word), besides the typed mover of a walk or a turn.
TEST(DebugActions, EachRowsPartsFitItsActionsShape) {
  for (int row = 0; row < kDebugActionCount; ++row) {
    const SDebugAction& action = DebugAction(row);
    if (!action.action) continue;
    const SClipActionRow& table = ClipActionRow(*action.action);
    int most = 0;
    for (const SActionParam& parameter : table.parameters) most += parameter.what ? 1 : 0;
    if (table.params == EActionParams::NameTail) most = DebugMoveParts(action.move);
    EXPECT_LE(DebugRowControls(row).parts, most) << action.displayName;
  }
}

// Each part a row asks for reaches the element it builds: the row's example with any one part
// changed builds another element. (A part the element never reads would be asked for in vain.)
// Its model dump tells the elements apart, whatever their class.
TEST(DebugActions, EveryPartARowAsksForReachesItsElement) {
  const auto animationId = [](const std::string& name) { return "ANIM_" + name; };
  auto built = [&](int row, const std::string& text) {
    std::string error;
    const auto element = BuildDebugElement({row, text, "wave", "door"}, animationId, &error);
    return element ? DumpClipElement(element.get()) : "none: " + error;
  };
  for (int row = 0; row < kDebugActionCount; ++row) {
    const std::string example = Example(row);
    const int parts = DebugRowControls(row).parts;
    // A walk or turn to a character or the hotpoint asks for who moves, as the dialog always
    // has, but its row fixes the mover and the target.
    const EDebugMove move = DebugAction(row).move;
    if (move != EDebugMove::None && move != EDebugMove::TypedToPoint &&
        move != EDebugMove::TypedToDirection)
      continue;
    if (example.empty() || parts == 0) continue;
    const std::string original = built(row, example);
    size_t start = 0;
    for (int part = 0; part < parts; ++part) {
      const size_t end = std::min(example.find(',', start), example.size());
      const std::string changed = example.substr(0, end) + "7" + example.substr(end);
      EXPECT_NE(built(row, changed), original)
          << DebugAction(row).displayName << ": part " << part + 1 << " of \"" << example
          << "\" is not read";
      start = end + 1;
    }
  }
}
