// Damage that once passed without a word, each row a real file of the sample game damaged in
// a scratch copy: the real program plays the damaged-data table's script on it and must name
// the file (or, for a picture of the menu, stop with one message naming it), and the authors'
// checker must report it.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "../../../tools/corrupt_table.h"
#include "TestSupport.h"

using namespace vt::corrupt;

namespace {

struct SQuietRow {
  const char* path;
  const char* kind;
  EDamage damage;
  EOutcome outcome;
  const char* text;    // on a line of the game's output that names the file
  bool custom = false; // `nested` below instead of `damage`
};

// A file of 100,000 elements nested one in the other.
bool Nest(const stdfs::path& file) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "<Location>";
  for (int i = 0; i < 100000; ++i) text += "</Location>";
  return WriteBytes(file, text);
}

const SQuietRow kRows[] = {
    {"act_intro/act_intro.xml", "screen", EDamage::Deleted, EOutcome::Logged,
     "cannot be read: the acts load without"},
    {"act_intro/act_intro.xml", "screen", EDamage::Half, EOutcome::Logged, "does not parse"},
    {"act_intro/act_intro.xml", "screen", EDamage::Empty, EOutcome::Logged,
     "the acts load without their intro"},
    {"act_intro/act_intro.xml", "screen", EDamage::Flipped, EOutcome::Logged, "act_intro.xml"},
    {"usermenu_scr/locale_text.", "locale text", EDamage::Deleted, EOutcome::Logged,
     "cannot be read"},
    {"usermenu_scr/locale_text.", "locale text", EDamage::Half, EOutcome::Logged,
     "has 3 of its 4 lines"},
    {"usermenu_scr/locale_text.", "locale text", EDamage::Empty, EOutcome::Logged,
     "has 0 of its 4 lines"},
    {"popups/font_popup.dat", "width table", EDamage::Flipped, EOutcome::Logged,
     "wider than the sheet's 24-pixel cell"},
    {"animations/Tevo_chodzi_A/Tevo_chodzi_A.anf", "animation", EDamage::Deleted, EOutcome::Logged,
     "cannot be read: animation Tevo_chodzi_A has no cycles"},
    {"animations/Tevo_chodzi_A/Tevo_chodzi_A.anf", "animation", EDamage::Empty, EOutcome::Logged,
     "not an animation file"},
    {"animations/Tevo_chodzi_A/Tevo_chodzi_A_01.png", "picture", EDamage::Empty, EOutcome::Logged,
     "shows nothing"},
    {"usermenu_scr/menu_button2_h.png", "picture", EDamage::Deleted, EOutcome::Refused,
     "is missing or broken"},
    {"locations/PROLOG/quay/quay.xml", "location", EDamage::Flipped, EOutcome::Logged,
     "nested deeper than 256 levels", true},
};

void PrintTo(const SQuietRow& row, std::ostream* out) {
  *out << row.path << " " << (row.custom ? "nested" : DamageName(row.damage));
}

// The lines of the output that name the file.
std::vector<std::string> LinesNamingFile(const std::string& output, const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (OutputNames(line, path)) lines.push_back(line);
  return lines;
}

bool SomeLineHas(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class QuietDamage : public ::testing::Test {};

} // namespace

TEST_F(QuietDamage, EachDamagedFileIsNamedByTheGameAndTheChecker) {
  vt::test::ScratchDir scratch;
  SConfig config;
  config.game = VT_GAME_PROGRAM;
  config.vtcheck = VT_VTCHECK;
  config.source = std::string(VT_SOURCE_DIR) + "/data/demo";
  config.work = scratch / "table";
  config.step = 0.1;
  config.timeout = 90;
  config.buildPacks = false;
  config.preparePlayer = false;
  CTable table(config);
  std::string error;
  ASSERT_TRUE(table.Prepare(error)) << error;

  // Three rows at a time, each in its own scratch folder.
  std::vector<SRow> rows(std::size(kRows));
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int job = 0; job < 3; ++job)
    workers.emplace_back([&, job] {
      for (size_t i; (i = next++) < rows.size();) {
        const SQuietRow& row = kRows[i];
        const SFile file{row.path, row.kind, EPlace::Data};
        rows[i] = row.custom ? table.RunDamaged(file, row.damage, false, job, Nest)
                             : table.Run(file, row.damage, false, job);
      }
    });
  for (std::thread& worker : workers) worker.join();

  for (size_t i = 0; i < rows.size(); ++i) {
    const SQuietRow& row = kRows[i];
    const SRow& result = rows[i];
    SCOPED_TRACE(testing::PrintToString(row) + ": " + OutcomeName(result.outcome) + ": " +
                 result.detail);
    EXPECT_EQ(result.outcome, row.outcome);
    const std::vector<std::string> lines = LinesNamingFile(result.output, row.path);
    EXPECT_TRUE(SomeLineHas(lines, row.text)) << result.output.substr(0, 6000);
    for (const std::string& line : lines)
      EXPECT_EQ(line.find("no frames"), std::string::npos) << line;
    if (row.outcome == EOutcome::Refused) {
      // One message at the end, still the one the start always gave.
      EXPECT_NE(result.output.find("Could not load required media."), std::string::npos);
      EXPECT_TRUE(SomeLineHas(lines, "the game could not start")) << result.output;
    }
    EXPECT_TRUE(result.vtcheckRan);
    EXPECT_TRUE(result.vtcheckReported) << result.vtcheckOutput;
  }
}
