// The game program's command line: --help tells the keys and where the player's files are; a
// data folder that does not exist, or one without its settings file, is named as what it is.
#include <gtest/gtest.h>

#include "RunCommand.h"
#include "TestSupport.h"

#ifndef VT_GAME_PROGRAM
#define VT_GAME_PROGRAM ""
#endif

TEST(GameCommandLine, EachArgumentGetsItsOwnAnswer) {
  if (std::string(VT_GAME_PROGRAM).empty()) GTEST_SKIP() << "the game program is not built";
  vt::test::ScratchDir dir;
  std::filesystem::create_directories(dir / "empty");
  const std::string player = (dir / "xdg").string();
  const struct {
    std::string arguments;
    int status;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"--help",
       0,
       {"usage: vantrelle [data folder]", "Esc", "the inventory", "the map",
        "skips the running scene", "right click", player + "/vantrelle",
        "~/.local/share/vantrelle"},
       {}},
      {"-h", 0, {"usage: vantrelle"}, {}},
      {"/nonexistent/vantrelle-data",
       1,
       {"the data folder \"/nonexistent/vantrelle-data\" does not exist"},
       {"settings file"}},
      {(dir / "empty").string(),
       1,
       {"no settings file", "empty/appsettings.xml"},
       {"does not exist"}},
      {"--bogus", 2, {"usage: vantrelle", "--help"}, {}},
      {"one two", 2, {"usage: vantrelle"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const vt::test::SCommandRun run = vt::test::RunCommand(
        "XDG_DATA_HOME=" + player + " " + VT_GAME_PROGRAM + " " + c.arguments + " 2>&1");
    EXPECT_EQ(run.status, c.status) << run.output;
    for (const std::string& text : c.present)
      EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    for (const std::string& text : c.absent)
      EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  }
}
