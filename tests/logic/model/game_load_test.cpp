// Loading an act's game XML into the game model: every section found by name, the services
// called between sections, the approved model dump, a failed load that leaves the loaded
// game as it was, and each kind of bad input a person may write.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FreshGame.h"
#include "TestSupport.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/ModelDump.h"

using vt::test::DataPath;
using vt::test::FakeServices;
using vt::test::LogCapture;
using vt::test::ReadFile;

namespace {

// Relative to the test data folder. Both the load and the GetGamePath checks pass it through
// DataPath, because the game keeps the path exactly as it was handed over.
const std::string kFixture = "logic/model/hall_and_yard.xml";

// Joins a fresh game to recording fakes and offers two ways in: LoadFixture reads the sample file,
// LoadText hands over XML from memory. SetUp connects the services but loads nothing, so a test
// decides what is loaded, and can start its log capture before the load. Results are read back
// from three places: the model (often as the text of DumpGame), the captured log, and the journal
// of calls the fakes received.
class GameLoad : public vt::test::FreshGame {
protected:
  void SetUp() override { game->SetServices(services.Services()); }
  // Hands back the loader's own verdict, so callers must assert it before they look at the model.
  // An empty actId ends up in act PROLOG of the sample; goTo false loads the model without
  // changing the scene.
  bool LoadFixture(const std::string& actId = "", bool goTo = true) {
    return game->LoadGameXml(DataPath(kFixture).string(), actId, goTo);
  }
  // The length is passed along with the bytes and goTo is false, so rows of broken content stay
  // out of the scene calls. "inline.xml" is just the name given for the buffer; no such file is
  // read.
  bool LoadText(const std::string& xml, const std::string& actId = "") {
    return game->LoadGameFromBuffer(xml.data(), xml.size(), "inline.xml", actId, false);
  }
};

// A complete game around the given act and location content.
std::string GameWith(const std::string& hallContent, const std::string& before = "") {
  // `before` lands directly under the root and hallContent inside the one location, so a row can
  // break either level. Both character sections and a named act are supplied here, which keeps a
  // row's expected message tied to the part the row changes.
  return "<Game>" + before +
         "<BramselClips id=\"Bramsel\"/><TevoClips id=\"Tevo\"/><Acts><Act id=\"PROLOG\" "
         "name=\"Prolog\"><Location name=\"hall\">" +
         hallContent + "</Location></Act></Acts></Game>";
}

// Every captured message, one a line, for failure output.
std::string Messages(const LogCapture& log) {
  std::string text;
  for (const auto& record : log.Records())
    text += "[" + record.subLog + "] " + record.function + ": " + record.message + "\n";
  return text;
}

// Compares with the approved dump; VT_UPDATE_APPROVED=1 rewrites it instead.
void ExpectApproved(const std::string& dump, const std::string& name) {
  // The variable is tested for presence, not for its value, so setting it to 0 rewrites the file
  // as well. The rewrite comes before the comparison, which then reads back what was just written:
  // in such a run the dump is accepted as it is, and the changed file has to be read by a person.
  const auto path = DataPath("logic/model/" + name);
  if (std::getenv("VT_UPDATE_APPROVED")) vt::test::WriteFile(path, dump);
  EXPECT_EQ(dump, ReadFile(path)) << "approved dump " << path;
}

} // namespace

TEST_F(GameLoad, TheModelMatchesTheApprovedDump) {
  ASSERT_TRUE(LoadFixture());
  ExpectApproved(DumpGame(*game), "hall_and_yard.dump");
  EXPECT_EQ(game->GetActId(), "PROLOG");
  EXPECT_EQ(game->GetActId(), "PROLOG");
  EXPECT_TRUE(game->IsGameLoaded());
  EXPECT_EQ(game->GetGamePath(), DataPath(kFixture).string());
}

// A load goes over an already loaded game here. A section that added to the old lists instead of
// replacing them would show up as extra lines in the second dump.
TEST_F(GameLoad, ReadingTheSameFileTwiceGivesTheSameModel) {
  ASSERT_TRUE(LoadFixture());
  // Kept as text, because the second load replaces the model it describes.
  const std::string first = DumpGame(*game);
  ASSERT_TRUE(LoadFixture());
  EXPECT_EQ(DumpGame(*game), first);
}

TEST_F(GameLoad, AnActIdChoosesTheAct) {
  ASSERT_TRUE(LoadFixture("AKT1"));
  // These two are fatal checks, since the line after each follows the pointer.
  ASSERT_NE(game->GetAct(), nullptr);
  // The id chosen was "AKT1"; the act's display name is a separate text.
  EXPECT_EQ(game->GetAct()->GetName(), "Akt 1");
  ASSERT_NE(game->GetAct()->GetStartLocation(), nullptr);
  EXPECT_EQ(game->GetAct()->GetStartLocation()->GetName(), "room");
  ExpectApproved(DumpGame(*game), "hall_and_yard_akt1.dump");
}

// The whole journal of one load is compared, so an added, missing or moved service call fails the
// test. The list has 21 entries: 2 at the start, 8 pairs, and 3 at the end.
TEST_F(GameLoad, TheActIntroAndLoadingFramesRunBetweenSections) {
  ASSERT_TRUE(LoadFixture());
  std::vector<std::string> expected = {"BeginActIntro(Prolog)", "RenderLoadingFrame()"};
  for (int step = 0; step < 8; ++step) {
    expected.push_back("NextActIntroFrame()");
    expected.push_back("RenderLoadingFrame()");
  }
  // The start placement must be set before the location changes, and the intro ends last, once the
  // scene has been told where to go.
  expected.push_back("SetStartPlacement(1)");
  expected.push_back("ChangeLocation(PROLOG, hall, 0, 0, -1, 1)");
  expected.push_back("EndActIntro()");
  std::vector<std::string> calls;
  // Journal lines read "Screens.EndActIntro()"; cutting after the first dot leaves
  // "EndActIntro()". A line with no dot would stay whole, because npos + 1 wraps to 0.
  for (const auto& line : services.journal.Lines())
    calls.push_back(line.substr(line.find('.') + 1));
  EXPECT_EQ(calls, expected);
}

// goTo false leaves out the scene calls, yet the act intro still has to be closed, or its screen
// would stay up after the load.
TEST_F(GameLoad, WithoutGoingToTheStartLocationTheSceneStays) {
  ASSERT_TRUE(LoadFixture("", false));
  EXPECT_EQ(services.journal.Count("Location."), 0);
  EXPECT_EQ(services.journal.Count("Screens.EndActIntro"), 1);
}

TEST_F(GameLoad, TheLoaderLogsItsProgressInOrder) {
  LogCapture log;
  ASSERT_TRUE(LoadFixture());
  std::vector<std::string> astel; // the loader's own progress lines
  for (const auto& record : log.Records())
    if (record.function == "CGame::DeSerialize") astel.push_back(record.message);
  // The numbers in brackets are counts of the sample's clips, so adding a clip to one of these
  // groups in the XML means changing its line here.
  const std::vector<std::string> expected = {
      "Loading start",
      "standard clips count (2)",
      "inventory clips count (1)",
      "change locations clips count (2)",
      "bramsel boring clips count (0)",
      "tevo boring clips count (1)",
      "Loading finish",
  };
  // Keeps the loader's lines that equal an expected one, in the order logged. Other progress lines
  // may come between them, but a repeated or swapped line fails, and so does a changed count:
  // "standard clips count (3)" would be filtered out and leave the list one short.
  std::vector<std::string> mine;
  for (const auto& line : astel)
    for (const auto& want : expected)
      if (line == want) mine.push_back(line);
  EXPECT_EQ(mine, expected);
  // front() and back() on an empty vector are undefined, so this must stop the test first.
  ASSERT_FALSE(astel.empty());
  EXPECT_EQ(astel.front(), "Loading start");
  EXPECT_EQ(astel.back(), "Loading finish");
}

// ---- a failed load keeps the game loaded before ------------------------------------------

struct FailedLoadRow {
  const char* name;
  // A std::string, because one row holds zero bytes that would end a plain C string.
  std::string bytes; // empty: the file does not exist
  const char* actId;
  const char* logText; // a clear line the failure must write
};

// The rows run one after another against the same loaded game with no reload between them, so
// damage done by one row also shows in the rows after it.
TEST_F(GameLoad, AFailedLoadLeavesTheLoadedGameUntouched) {
  // The bytes B3 B9 are not valid UTF-8, and declaring Windows-1250 does not help. The letter
  // after them is written \x64, as a plain d would be read as part of the hex escape. The UTF-16
  // row gives its length, 7 characters of 2 bytes = 14, since the literal would otherwise end at
  // its first zero; its message shows that such text is read and then found to lack acts.
  const FailedLoadRow rows[] = {
      {"missing file", "", "", "could not be read"},
      {"malformed", "<Game><Acts><Act id=\"X\">", "", "could not be read"},
      {"wrong encoding",
       std::string("<Game><Acts><Act id=\"X\" name=\"B\xB3\xB9\x64\"/></Acts></Game>"), "",
       "could not be read"},
      {"declared Windows-1250",
       std::string("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"
                   "<Game><Acts><Act id=\"X\" name=\"B\xB3\xB9\x64\"/></Acts></Game>"),
       "", "could not be read"},
      {"UTF-16 text without acts", std::string("<\0G\0a\0m\0e\0/\0>\0", 14), "",
       "the game file has no \"Acts\" section"},
      {"no Acts", "<Game><TevoClips/></Game>", "", "the game file has no \"Acts\" section"},
      {"empty Acts", "<Game><Acts/></Game>", "", "the \"Acts\" section holds no act"},
      {"unknown act", GameWith(""), "AKT9", "the game file has no act \"AKT9\""},
  };
  ASSERT_TRUE(LoadFixture());
  const std::string before = DumpGame(*game);
  const std::string path = game->GetGamePath();
  vt::test::ScratchDir scratch;
  for (const FailedLoadRow& row : rows) {
    const auto file = scratch / "bad.xml";
    // All rows share one file name, so the previous row's bytes must go first; a row with empty
    // bytes then finds no file.
    std::filesystem::remove(file);
    if (!row.bytes.empty()) vt::test::WriteFile(file, row.bytes);
    // The sample's own load changed the location, and that call must not be counted against this
    // row.
    services.journal.Clear();
    // A new capture per row keeps an earlier row's message from satisfying this one.
    LogCapture log;
    // goTo is true on purpose: a failing load that still went to a start location would be caught
    // by the journal check below.
    EXPECT_FALSE(game->LoadGameXml(file.string(), row.actId, true)) << row.name;
    EXPECT_EQ(DumpGame(*game), before) << row.name;
    EXPECT_EQ(game->GetGamePath(), path) << row.name;
    EXPECT_EQ(game->GetActId(), "PROLOG") << row.name;
    EXPECT_TRUE(log.Contains(row.logText)) << row.name << "\n" << Messages(log);
    EXPECT_TRUE(log.Contains("the game loaded before stays")) << row.name;
    EXPECT_EQ(services.journal.Count("Location.ChangeLocation"), 0) << row.name;
  }
}

// ---- bad input: each row loads, logs a clear line and does not crash ----------------------

struct BadInputRow {
  const char* name;
  std::string xml;
  const char* logText;
};

// Unlike the failed loads above, these inputs are accepted: the load returns true, an act is
// there, and the log names the offending text.
TEST_F(GameLoad, BadInputIsLoggedAndFallsBack) {
  // The ids "C" and "c" count as duplicates because look-ups ignore case. "affector 4" is the code
  // of the word OKO. The row for the missing character section writes its XML out in full, since
  // GameWith would supply that section.
  const BadInputRow rows[] = {
      {"clip without an id",
       GameWith("<Clips><Clip name=\"x\"><ClipAnimation animationID=\"A\"/></Clip></Clips>"),
       "A clip of location \"hall\" has no id"},
      {"duplicate clip id", GameWith("<Clips><Clip id=\"C\"/><Clip id=\"c\"/></Clips>"),
       "Clip id \"c\" appears twice in location \"hall\"; look-ups take the first"},
      {"unknown action word",
       GameWith(
           "<Hotpoints><Hotpoint id=\"PROLOG\\hall\\h\"><HotpointClip affector=\"LOOK\">"
           "<Clip id=\"C\" N=\"1\" g=\"100\" G=\"100\"/></HotpointClip></Hotpoint></Hotpoints>"),
       "affector \"LOOK\" is no action word and there is no item_id"},
      {"choice attributes missing or not numbers",
       GameWith("<Hotpoints><Hotpoint id=\"PROLOG\\hall\\h\"><HotpointClip affector=\"OKO\">"
                "<Clip id=\"C\" N=\"1\" g=\"lots\"/></HotpointClip></Hotpoint></Hotpoints>"),
       "Clip \"C\" of hotpoint \"PROLOG\\hall\\h\" affector 4: S, g, G missing or not a number"},
      {"reference to a missing clip",
       GameWith(
           "<Hotpoints><Hotpoint id=\"PROLOG\\hall\\h\"><HotpointClip affector=\"OKO\">"
           "<ClipReference clipId=\"NOPE\" N=\"1\" S=\"0\" g=\"100\" G=\"100\"/></HotpointClip>"
           "</Hotpoint></Hotpoints>"),
       "ClipReference \"NOPE\" names no clip of location \"hall\""},
      {"action name without a keyword",
       GameWith("<Clips><Clip id=\"C\"><ClipAction actionID=\"A\" name=\"dance\"/></Clip></Clips>"),
       "action \"A\" has no known keyword in its name \"dance\""},
      {"action name with two keywords",
       GameWith(
           "<Clips><Clip id=\"C\"><ClipAction actionID=\"A\" name=\"fade setpos\"/></Clip></Clips>"),
       "names several keywords in \"fade setpos\"; read as \"fade\""},
      {"hotpoint id of another act",
       GameWith("<Hotpoints><Hotpoint id=\"AKT1\\hall\\h\"/></Hotpoints>"),
       "Hotpoint id \"AKT1\\hall\\h\" does not start with \"PROLOG\\hall\\\""},
      {"hotpoint id of another location",
       GameWith("<Hotpoints><Hotpoint id=\"PROLOG\\yard\\h\"/></Hotpoints>"),
       "Hotpoint id \"PROLOG\\yard\\h\" does not start with \"PROLOG\\hall\\\""},
      {"missing character section", "<Game><Acts><Act id=\"PROLOG\"/></Acts></Game>",
       "The game file has no \"BramselClips\" section"},
      {"misspelt section", GameWith("", "<Constraint id=\"X\" expression=\"true\"/>"),
       "Element <Constraint> under the root is not a section of the game file; skipped"},
      {"unknown clip group", GameWith("", "<Clips groupname=\"Standard clips\"/>"),
       "Clips group \"Standard clips\" is not a clip group of the game file; skipped"},
      {"clip group written twice",
       GameWith("", "<Clips groupname=\"Inventory Clips\"/><Clips groupname=\"Inventory Clips\"/>"),
       "Clips group \"Inventory Clips\" is written twice; only the first is read"},
      {"reference in a plain group",
       GameWith("", "<Clips groupname=\"Standard Clips\"><ClipReference clipId=\"X\"/></Clips>"),
       "Clips \"Standard Clips\": <ClipReference> does not belong in this group"},
  };
  for (const BadInputRow& row : rows) {
    LogCapture log;
    EXPECT_TRUE(LoadText(row.xml)) << row.name;
    EXPECT_TRUE(log.Contains(row.logText)) << row.name << "\n" << Messages(log);
    EXPECT_NE(game->GetAct(), nullptr) << row.name;
  }
}

TEST_F(GameLoad, SectionsAreFoundByNameWhateverTheirOrderOrGaps) {
  // An empty wrapper, a stray element between sections, and sections out of order: each
  // section is still read from its own element.
  const std::string xml =
      "<Game><Clips groupname=\"Standard Clips\"/><Stray><Clip id=\"NOT_ME\"/></Stray>"
      "<Acts><Act id=\"PROLOG\"><Location name=\"hall\"/></Act></Acts>"
      "<Clips groupname=\"Boring Tevo Clips\"><Clip id=\"BORE\"/></Clips>"
      "<TevoClips id=\"Tevo\"><HotpointClip affector=\"OKO\"/></TevoClips>"
      "<Clips groupname=\"Inventory Clips\"><Clip id=\"INV\"/></Clips></Game>";
  ASSERT_TRUE(LoadText(xml));
  // The empty group stays empty: neither NOT_ME from the stray element nor a clip of a later group
  // slips into it.
  EXPECT_TRUE(game->GetStandardClips().empty());
  ASSERT_EQ(game->GetInventoryClips().size(), 1u);
  EXPECT_EQ(game->GetInventoryClips()[0]->GetId(), "INV");
  ASSERT_EQ(game->GetBoringTevoClips().size(), 1u);
  EXPECT_EQ(game->GetBoringTevoClips()[0]->GetId(), "BORE");
  ASSERT_NE(game->GetTevoHotpoint(), nullptr);
  // The rule inside <TevoClips> belongs to a hotpoint that carries the section's own id. The input
  // has no <BramselClips>, and the load succeeds all the same.
  EXPECT_EQ(game->GetTevoHotpoint()->GetHotpointClips().size(), 1u);
  EXPECT_EQ(game->GetTevoHotpoint()->GetId(), "Tevo");
}
