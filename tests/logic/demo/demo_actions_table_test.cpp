// The authors' guide (data/demo/README.md) lists the clip actions in a table, one row each;
// the clip-action table is what the game runs. The two are held together: every action of the
// game has its row in the guide, and every row names an action of the game (a new action
// cannot be left out of the guide, nor a removed one stay in it).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "logic/ClipActionsTable.h"

namespace {

const std::filesystem::path kGuide = std::filesystem::path(VT_SOURCE_DIR) / "data/demo/README.md";

// The first column of each row of the guide's table of actions: the table whose header's first
// cell is "keyword in `name`", its rows up to the first line that is not one.
std::vector<std::string> GuideKeywordCells() {
  std::ifstream in(kGuide);
  std::vector<std::string> cells;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (!inTable) {
      inTable = line.rfind("| keyword in `name`", 0) == 0;
      continue;
    }
    if (line.empty() || line[0] != '|') break;
    if (line.rfind("|---", 0) == 0) continue;
    const size_t end = line.find('|', 1);
    cells.push_back(line.substr(1, end == std::string::npos ? std::string::npos : end - 1));
  }
  return cells;
}

// The first text in backquotes of a cell: the keyword as a clip's "name" writes it.
std::string FirstQuoted(const std::string& cell) {
  const size_t open = cell.find('`');
  const size_t close = open == std::string::npos ? open : cell.find('`', open + 1);
  return close == std::string::npos ? "" : cell.substr(open + 1, close - open - 1);
}

} // namespace

TEST(DemoActionsTable, EveryActionOfTheGameHasItsRowAndEveryRowIsAnAction) {
  const std::vector<std::string> cells = GuideKeywordCells();
  ASSERT_FALSE(cells.empty()) << "no table of actions in " << kGuide;
  std::set<std::string> documented; // the game's keywords the guide's rows name
  for (const std::string& cell : cells) {
    const std::string written = FirstQuoted(cell);
    SCOPED_TRACE(cell);
    ASSERT_FALSE(written.empty()) << "a row without a keyword in backquotes";
    const SClipActionMatch match = MatchClipAction(written);
    ASSERT_NE(match.row, nullptr) << "\"" << written << "\" is no action of the game";
    EXPECT_EQ(match.count, 1) << "\"" << written << "\" names several actions";
    EXPECT_TRUE(documented.insert(match.row->keyword).second)
        << "\"" << match.row->keyword << "\" has two rows";
  }
  for (const SClipActionRow& row : ClipActionRows())
    EXPECT_EQ(documented.count(row.keyword), 1u)
        << "the action \"" << row.keyword << "\" (" << row.kindName
        << ") has no row in the guide's table of actions";
}
