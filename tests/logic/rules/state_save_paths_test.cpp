// A save names its act file twice, by its own "ActPath" and through the saves map; only act
// files inside the resource folder load. A path or a record that leads elsewhere (absolute,
// climbing with "..", with either separator) names nothing: the load fails with the message
// of a missing act file, and nothing outside the resource folder is read. Beside the resource
// folder lies a loadable act file that such a path would reach.

#include <filesystem>

#include "FileWatch.h"
#include "StateFixture.h"
#include "logic/SavedGame.h"

using vt::test::FileWatch;
using vt::test::LogCapture;
using vt::test::ReadFile;
using vt::test::ScratchDir;
using vt::test::StateGame;
using vt::test::WriteFile;

namespace {

const char* const kSave = R"(<Game>
  <Triggers><Trigger name="key" state="true" id="8"/></Triggers>
  <CurrentAct id="PROLOG" ActPath="ACT_PATH"/>
  <CurrentLocation name="hall"/>
  <CharactersPos tevo_x="10" tevo_y="20" bramsel_x="30" bramsel_y="40" tevo_visible="1" bramsel_visible="1" tevo_direction="2" bramsel_direction="6"/>
</Game>)";

std::string SaveNaming(const std::string& actPath) {
  std::string text = kSave;
  text.replace(text.find("ACT_PATH"), 8, actPath);
  return text;
}

class SavePaths : public StateGame {
protected:
  void SetUp() override {
    StateGame::SetUp();
    // The bait: a copy of the act file outside the resource folder, and the way to it.
    std::filesystem::copy_file(scratch / "prolog.xml", outside / "bait.xml");
    up = std::filesystem::path(outside.Path()).lexically_relative(scratch.Path()).string() +
         "/bait.xml";
  }

  // Loads slot 9 written with the text and the saves-map record.
  bool Load(const std::string& text, const std::string& mapValue) {
    WriteFile(SlotPath(9), text);
    CSavesMap::GetInstance()->Clear();
    if (!mapValue.empty())
      CSavesMap::GetInstance()->SetSaveName("/usermenu_scr/save/9.sav", mapValue);
    return CGameState::GetInstance()->LoadGame(SlotPath(9));
  }

  ScratchDir outside;
  std::string up; // "../<outside>/bait.xml" from the resource folder
};

std::string Backslashed(std::string text) {
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

} // namespace

TEST_F(SavePaths, ActFilesOutsideTheResourceFolderNeverLoad) {
  const std::string folder = scratch.Path().string();
  struct Row {
    const char* what;
    std::string actPath;
    std::string mapValue;
  };
  const Row rows[] = {
      {"absolute act path", (outside / "bait.xml").string(), ""},
      {"climbing act path", up, ""},
      {"climbing act path with '\\'", Backslashed(up), ""},
      {"mixed separators", "..\\" + up.substr(3), ""},
      {"into a folder and out", "sub/../" + up, ""},
      {"the resource folder and out", folder + "/../" + up.substr(3), ""},
      {"a drive letter", "C:\\bait.xml", ""},
      {"climbing map record", "gone.xml", "/" + up},
      {"climbing map record with '\\'", "gone.xml", "\\" + Backslashed(up)},
      {"map record into a folder and out", "gone.xml", "/sub/../" + up},
      {"absolute map record", "gone.xml", "/" + (outside / "bait.xml").string()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(game->LoadGameXml(GamePath(), "", false));
    LogCapture log;
    FileWatch watch;
    EXPECT_FALSE(Load(SaveNaming(row.actPath), row.mapValue));
    EXPECT_EQ(watch.Outside({scratch.Path()}), std::vector<std::string>{});
    EXPECT_TRUE(
        log.Contains("which is not there, and the saves map knows no other; nothing is loaded"));
    EXPECT_EQ(game->GetGamePath(), GamePath());
    EXPECT_FALSE(Trigger("key")); // the save was not applied
  }
}

TEST_F(SavePaths, NamesThatStayInsideStillLoad) {
  std::filesystem::copy_file(scratch / "prolog.xml", scratch / "other.xml");
  struct Row {
    const char* what;
    std::string actPath;
    std::string mapValue;
    std::string loads; // the act file loaded, in the resource folder
  };
  const Row rows[] = {
      {"relative act path", "other.xml", "", "other.xml"},
      {"into a folder and back", "sub/../other.xml", "", "other.xml"},
      {"with '\\'", "sub\\..\\other.xml", "", "other.xml"},
      {"map record into a folder and back", "gone.xml", "/sub/../other.xml", "other.xml"},
      {"an act file that moved keeps its name", "/elsewhere/old/OTHER.XML", "", "other.xml"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(game->LoadGameXml(GamePath(), "", false));
    FileWatch watch;
    EXPECT_TRUE(Load(SaveNaming(row.actPath), row.mapValue));
    EXPECT_EQ(watch.Outside({scratch.Path()}), std::vector<std::string>{});
    EXPECT_EQ(std::filesystem::path(game->GetGamePath()).filename(), row.loads);
    EXPECT_TRUE(Trigger("key"));
  }
}
