// The authors' guide (data/demo/README.md) lists the clip actions in a table, one row each;
// the clip-action table is what the game runs. The two are held together: every action of the
// game has its row in the guide, every row names an action of the game (a new action cannot be
// left out of the guide, nor a removed one stay in it), and each row's "takes" names the
// parameters its action declares, in the order they are written (a parameter added to an
// action, removed or renamed, fails until the guide says so).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "logic/ClipActionsTable.h"

namespace {

const std::filesystem::path kGuide = std::filesystem::path(VT_SOURCE_DIR) / "data/demo/README.md";

// The cells of a table row ("| a | b |"), each without its blanks around it.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 1;
  for (size_t end; (end = line.find('|', start)) != std::string::npos; start = end + 1) {
    std::string cell = line.substr(start, end - start);
    cell.erase(0, cell.find_first_not_of(' '));
    cell.erase(cell.find_last_not_of(' ') + 1);
    cells.push_back(cell);
  }
  return cells;
}

// The guide's table of actions: the table whose header's first cell is "keyword in `name`",
// its header and its rows up to the first line that is not one.
struct SGuideTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  // The column of that header (-1 when there is none).
  int Column(const std::string& name) const {
    const auto it = std::find(header.begin(), header.end(), name);
    return it == header.end() ? -1 : int(it - header.begin());
  }
};

SGuideTable GuideTable() {
  std::ifstream in(kGuide);
  SGuideTable table;
  for (std::string line; std::getline(in, line);) {
    if (table.header.empty()) {
      if (line.rfind("| keyword in `name`", 0) == 0) table.header = Cells(line);
      continue;
    }
    if (line.empty() || line[0] != '|') break;
    if (line.rfind("|---", 0) == 0) continue;
    table.rows.push_back(Cells(line));
  }
  return table;
}

// The first text in backquotes of a cell: the keyword as a clip's "name" writes it.
std::string FirstQuoted(const std::string& cell) {
  const size_t open = cell.find('`');
  const size_t close = open == std::string::npos ? open : cell.find('`', open + 1);
  return close == std::string::npos ? "" : cell.substr(open + 1, close - open - 1);
}

// What the row's parameters are called, in the order an author writes them (the parts of
// "params" in order), as the guide's "takes" lists them: "none" for an action that takes none.
std::string DeclaredTakes(const SClipActionRow& row) {
  std::vector<const SActionParam*> parameters;
  for (const SActionParam& parameter : row.parameters)
    if (parameter.what) parameters.push_back(&parameter);
  std::stable_sort(parameters.begin(), parameters.end(),
                   [](const SActionParam* a, const SActionParam* b) { return a->text < b->text; });
  std::string takes;
  for (const SActionParam* parameter : parameters)
    takes += (takes.empty() ? "" : ", ") + std::string(parameter->what);
  return takes.empty() ? "none" : takes;
}

} // namespace

TEST(DemoActionsTable, EveryActionOfTheGameHasItsRowAndEveryRowIsAnAction) {
  const SGuideTable table = GuideTable();
  ASSERT_FALSE(table.rows.empty()) << "no table of actions in " << kGuide;
  std::set<std::string> documented; // the game's keywords the guide's rows name
  for (const std::vector<std::string>& cells : table.rows) {
    const std::string written = FirstQuoted(cells.front());
    SCOPED_TRACE(cells.front());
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

// Each row's "takes" is its action's declared parameters: as many, in the order of the texts
// that give them, each by the name the warnings use.
TEST(DemoActionsTable, EachRowTakesTheParametersItsActionDeclares) {
  const SGuideTable table = GuideTable();
  const int takes = table.Column("takes");
  ASSERT_GT(takes, 0) << "the table of actions in " << kGuide << " has no column \"takes\"";
  int checked = 0;
  for (const std::vector<std::string>& cells : table.rows) {
    const SClipActionMatch match = MatchClipAction(FirstQuoted(cells.front()));
    if (!match.row) continue; // said by the test above
    ASSERT_GT(int(cells.size()), takes) << cells.front();
    EXPECT_EQ(cells[size_t(takes)], DeclaredTakes(*match.row))
        << cells.front() << ": the guide's \"takes\" is not what " << match.row->kindName
        << " declares (ClipActionsTable.cpp)";
    ++checked;
  }
  EXPECT_EQ(checked, int(kClipActionCount));
}
