// Saved games: a save and a load give back the whole state; failures change nothing and
// never lose a save; values from a file are checked before use.

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "StateFixture.h"
#include "logic/SavedGame.h"

using vt::test::LogCapture;
using vt::test::ReadFile;
using vt::test::StateGame;
using vt::test::WriteFile;

namespace {

// Game state lives in three places here: the triggers in CGameState, the act's logic model, and
// the test scene with its door, characters and location name. Mutate writes to all three and
// Snapshot reads them back, so a test compares two strings around a save, a load or a failure.
// PutSave stands in for SaveGame when a test needs a file the game would not write itself. A field
// added to the saved state belongs in both Mutate and Snapshot, or its loss would pass unnoticed.
class Saves : public StateGame {
protected:
  // Everything a saved game keeps, as text, so two states compare in one assertion.
  std::string Snapshot() {
    // Hotpoint values are read from the logic model, not from the door on the screen. An offset
    // that Mutate gave the door shows up here once a save has copied it into the model, so take
    // the snapshot to compare with after SaveGame, not before it.
    std::ostringstream out;
    out << "act " << game->GetActId() << "\n";
    for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
      out << "t " << trigger->GetName() << "=" << trigger->GetState() << "#" << trigger->GetId()
          << "\n";
    for (const auto& location : game->GetAct()->GetLocations()) {
      out << "L " << location->GetName() << " map=" << location->m_strTechMap << "\n";
      for (const auto& h : location->GetHotpoints()) {
        out << " H " << h->GetId() << " v" << h->m_bVisible << " idle=" << h->m_strIdleAnimation
            << " " << h->m_nOffsetX << "," << h->m_nOffsetY << " d" << h->m_nDepth;
        for (const auto& c : h->GetHotpointClips()) out << " c" << c->m_nClickCounter;
        out << "\n";
      }
    }
    out << "screen " << services.location.name << " tevo " << tevo->x << "," << tevo->y << " "
        << tevo->direction << " " << tevo->visible << " bramsel " << bramsel->x << "," << bramsel->y
        << " " << bramsel->direction << " " << bramsel->visible << "\n";
    return out.str();
  }

  // A distinctive state: triggers, hotpoint states, counters, a technical map, characters.
  void Mutate(int seed) {
    // The seed decides each value, so a seed always gives the same state. Seed 1 turns key and
    // door_open on, hides the door, sets its offsets to 3 and -1 and its depth to 41, and puts
    // Tevo at (101, 201) facing direction 2. The remainders keep directions within 1 to 8.
    SetTrigger("key", seed % 2 == 1);
    SetTrigger("door_open", seed % 3 == 1);
    CLogicHotpoint* doorLogic = Logic("PROLOG\\hall\\door");
    doorLogic->m_bVisible = seed % 2 == 0;
    doorLogic->m_strIdleAnimation = seed % 2 ? "door_open_idle" : "";
    // The position goes to the scene's door, not to its logic twin, because a save takes the
    // offsets from the scene for a location on the screen. Offsets written to the twin here could
    // be overwritten by that copy.
    door->offsetX = 3 * seed;
    door->offsetY = -seed;
    door->depth = 40 + seed;
    doorLogic->GetHotpointClip(4, "")->m_nClickCounter = 1 + seed % 5;
    doorLogic->GetHotpointClip(1, "")->m_nClickCounter = 2 + seed;
    // The yard is not the location on the screen. Its gate and technical map show that a save
    // covers the whole act and not just what the player sees.
    Logic("PROLOG\\yard\\gate")->m_bVisible = seed % 2 == 1;
    game->GetAct()->FindLocation("yard")->m_strTechMap = seed % 2 ? "dark.png" : "";
    tevo->x = 100 + seed, tevo->y = 200 + seed, tevo->direction = 1 + seed % 8;
    bramsel->x = 300 + seed, bramsel->y = 400 + seed, bramsel->direction = 1 + (seed + 3) % 8;
    tevo->visible = seed % 2 == 0;
    bramsel->visible = true;
  }

  // Writes a save file for slot 9 and its saves-map entry (the game file value as given).
  std::string PutSave(const std::string& text, const std::string& mapValue = "/prolog.xml") {
    // The map key has to be in the form SavesMapKey gives, lower case and without the resource
    // folder, or the load would not find the entry for slot 9. The entry matters because the
    // ActPath "x" in the handwritten save names no file, so the act file has to come from the map.
    // Passing "/gone.xml" takes that fallback away too.
    const std::string path = SlotPath(9);
    WriteFile(path, text);
    CSavesMap::GetInstance()->SetSaveName("/usermenu_scr/save/9.sav", mapValue);
    return path;
  }
};

// The Location elements carry no name: the first is followed by the hall's hotpoints and the
// second by the yard's, so their order has meaning. The hidemap trigger is left out on purpose,
// which lets a test see that loading replaces the trigger list rather than merging into it.
const char* const kHandWritten = R"(<Game>
  <Triggers><Trigger name="key" state="true" id="8"/><Trigger name="door_open" state="true" id="9"/></Triggers>
  <Hotpoints>
    <Location techmap="hall_map.png"/>
    <Hotpoint id="PROLOG\hall\door" display="invisible" idleanim="door_open_idle" offset_x="4" offset_y="5" depth="7">
      <HotpointClip affector="OKO" item_id="" clicks="3"/>
    </Hotpoint>
    <Hotpoint id="PROLOG\hall\key" offset_x="0" offset_y="0" depth="-1"/>
    <Location techmap=""/>
    <Hotpoint id="PROLOG\yard\gate" offset_x="0" offset_y="0" depth="-1"/>
  </Hotpoints>
  <CurrentAct id="PROLOG" ActPath="x"/>
  <CurrentLocation name="hall"/>
  <CharactersPos tevo_x="10" tevo_y="20" bramsel_x="30" bramsel_y="40" tevo_visible="1" bramsel_visible="0" tevo_direction="2" bramsel_direction="6"/>
</Game>)";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // Just the first match is replaced, and a text without the pattern comes back unchanged and
  // without an error. Patterns therefore need enough context to be unique: id="PROLOG" with its
  // closing quote matches the current act but not the hotpoint ids, which go on with a backslash.
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

} // namespace

TEST_F(Saves, ASaveAndALoadGiveBackTheWholeState) {
  for (int seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    Mutate(seed);
    ASSERT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(1)));
    const std::string saved = Snapshot();
    // Adding 5, an odd number, flips the values that depend on the seed being odd or even. With
    // seed 1 the key is on and the door hidden; with seed 6 the key is off and the door visible. A
    // load that did nothing would leave this second state behind and fail the comparison.
    Mutate(seed + 5);
    ASSERT_NE(Snapshot(), saved);
    ASSERT_TRUE(CGameState::GetInstance()->LoadGame(SlotPath(1)));
    EXPECT_EQ(Snapshot(), saved);
  }
  std::string value;
  ASSERT_TRUE(CSavesMap::GetInstance()->GetSaveName("/usermenu_scr/save/1.sav", value));
  EXPECT_EQ(value, "/prolog.xml");
  // Four saves went into the same slot, so a second pair here would mean that saving again adds an
  // entry instead of replacing the old one.
  EXPECT_EQ(CSavesMap::GetInstance()->GetPairs().size(), 1u);
  // The saves map on disk names the slot once.
  const std::string map = ReadFile(CGameState::SavesMapPath());
  EXPECT_NE(map.find("SaveName=\"/usermenu_scr/save/1.sav\""), std::string::npos);
}

TEST_F(Saves, TheFileHoldsTheFiveSectionsInOrder) {
  Mutate(1);
  ASSERT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(1)));
  const std::string text = ReadFile(SlotPath(1));
  // Zero works as the starting bound because the root element comes before the first section, so
  // even that section lies past position 0. From then on each section must start after the one
  // before it.
  size_t last = 0;
  for (const char* section :
       {"<Triggers>", "<Hotpoints>", "<CurrentAct", "<CurrentLocation", "<CharactersPos"}) {
    const size_t at = text.find(section);
    ASSERT_NE(at, std::string::npos) << section;
    EXPECT_GT(at, last) << section;
    last = at;
  }
  // Mutate(1) gives the clip of action 1 a counter of 2 + 1 = 3, and the save writes that action
  // as the word NOGI. The clip of action 4, written as OKO, has 1 + 1 = 2, so the two cannot be
  // mistaken for each other.
  EXPECT_NE(text.find("affector=\"NOGI\" item_id=\"\" clicks=\"3\""), std::string::npos);
  EXPECT_EQ(text.find("affector=\"KEY\""), std::string::npos); // counter 1: not written
  EXPECT_NE(text.find("idleanim=\"door_open_idle\""), std::string::npos);
}

TEST_F(Saves, TheFileMatchesTheGoldenSave) {
  // The golden file was made from seed 1 and is compared byte for byte. A change to Mutate's
  // formulas, to the test game's hotpoints or to the layout of the save needs a new golden file.
  Mutate(1);
  ASSERT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(1)));
  // The act's path is where this test's copy of the game lies: put a fixed one in its place.
  const std::string text = Replace(ReadFile(SlotPath(1)), GamePath(), "prolog.xml");
  EXPECT_EQ(text, ReadFile(vt::test::DataPath("logic/saves/hall_seed1.sav")));
  // And the golden file loads back into the same state.
  const std::string saved = Snapshot();
  Mutate(3);
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(
      PutSave(ReadFile(vt::test::DataPath("logic/saves/hall_seed1.sav")))));
  EXPECT_EQ(Snapshot(), saved);
}

TEST_F(Saves, LoadingInTheSameLocationAppliesStatesInPlaceThenPlacesAndTurns) {
  const std::string path = PutSave(kHandWritten);
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(path));
  // The save names the location already on the screen, so the scene is not rebuilt. The loaded
  // values then have to be pushed to the existing door and characters; updating the logic model
  // alone would leave the old picture standing. That is why the checks below look at the scene's
  // objects as well as the model.
  EXPECT_EQ(services.journal.Count("Location.ChangeLocation"), 0);
  EXPECT_FALSE(door->visible);
  EXPECT_EQ(door->offsetX, 4);
  EXPECT_EQ(door->depth, 7);
  EXPECT_EQ(services.journal.Count("Hotpoint.SetIdleAnimation(PROLOG\\hall\\door, door_open_idle)"),
            1);
  EXPECT_EQ(Logic("PROLOG\\hall\\door")->GetHotpointClip(4, "")->m_nClickCounter, 3);
  EXPECT_EQ(game->GetAct()->FindLocation("hall")->m_strTechMap, "hall_map.png");
  EXPECT_EQ(tevo->x, 10);
  EXPECT_EQ(tevo->direction, 2);
  EXPECT_EQ(bramsel->direction, 6);
  EXPECT_TRUE(tevo->visible);
  EXPECT_FALSE(bramsel->visible);
  EXPECT_TRUE(Trigger("door_open"));
  EXPECT_FALSE(Trigger("hidemap")); // the whole list was replaced: absent means gone
  EXPECT_EQ(CGameState::GetInstance()->FindTrigger("hidemap"), nullptr);
}

TEST_F(Saves, LoadingAnotherLocationChangesToItAtOnceWithoutEntryClips) {
  const std::string path = PutSave(Replace(kHandWritten, "name=\"hall\"", "name=\"yard\""));
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(path));
  EXPECT_EQ(services.journal.Count("Location.ChangeLocation(PROLOG, yard, 0, 0, -1, 1)"), 1);
  // Entry clips must be on after the load, whatever the load did with them meanwhile, so that
  // later changes of location run theirs.
  EXPECT_TRUE(game->RunsEntryClips());
}

TEST_F(Saves, ASaveOfAnotherActReloadsThatAct) {
  ASSERT_TRUE(game->LoadGameXml(GamePath(), "AKT1", false));
  // Loading an act does not move the test scene, so the location name is set by hand. The save
  // takes the current location from the scene, and "hall" would not exist in AKT1.
  services.location.name = "room";
  game->GetAct()->FindLocation("room")->GetHotpoints()[0]->m_bVisible = false;
  ASSERT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(2)));
  // Going back to the prologue builds the act anew from its file. The hidden lamp checked at the
  // end can then come from the save alone, not from a model that was still in memory.
  ASSERT_TRUE(game->LoadGameXml(GamePath(), "", false));
  services.location.name = "hall";
  ASSERT_EQ(game->GetActId(), "PROLOG");
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(SlotPath(2)));
  EXPECT_EQ(game->GetActId(), "AKT1");
  EXPECT_FALSE(Logic("AKT1\\room\\lamp")->m_bVisible);
  EXPECT_EQ(services.journal.Count("Location.ChangeLocation(AKT1, room"), 1);
}

TEST_F(Saves, AMissingLocationOfAnotherActFallsBackToItsStartLocation) {
  std::string text = Replace(kHandWritten, "id=\"PROLOG\"", "id=\"AKT1\"");
  // No act of the test game has a cellar. After a change of act there is no shown location to stay
  // in, so the load needs one that surely exists and takes the act's own start location, "room".
  text = Replace(text, "name=\"hall\"", "name=\"cellar\"");
  LogCapture log;
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(PutSave(text)));
  EXPECT_EQ(game->GetActId(), "AKT1");
  EXPECT_EQ(services.journal.Count("Location.ChangeLocation(AKT1, room, 0, 0, -1, 1)"), 1);
  EXPECT_TRUE(log.Contains("the act's start location is shown"));
}

TEST_F(Saves, ALoadForgetsTheClipAndTheHotpointsItAnimated) {
  // The game keeps a pointer to this clip, which lives on the test's stack. The load has to drop
  // it: a clip of the old state must not go on in the new one, and the pointer would outlive its
  // object. The same holds for the hotpoint below, which is separate from the fixture's door
  // though it has the same id.
  CClip blocker;
  game->StartClip(&blocker, 0);
  vt::test::FakeHotpoint door(services.journal, "PROLOG\\hall\\door");
  game->AddAnimatingHotpoint(&door);
  ASSERT_EQ(game->GetAnimatingHotpoints().size(), 1u);
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(PutSave(kHandWritten)));
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_TRUE(game->GetAnimatingHotpoints().empty());
  EXPECT_TRUE(game->GetTimedEvents().empty());
}

// The blocks run in order and each builds on the state the last one left. The one without an act
// comes last because it empties the game.
TEST_F(Saves, AFailedSaveChangesNothingAndKeepsTheOldSave) {
  Mutate(1);
  ASSERT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(1)));
  std::string oldSave = ReadFile(SlotPath(1));
  auto oldMap = CSavesMap::GetInstance()->GetPairs();
  Mutate(2);

  {
    SCOPED_TRACE("the saves map cannot be written: the save stands and loads without it");
    std::filesystem::remove(CGameState::SavesMapPath());
    // A folder under the map's name makes writing the map fail while the save file beside it can
    // still be written. Unlike a read-only file, this also works when the tests run as root.
    std::filesystem::create_directory(CGameState::SavesMapPath()); // a folder in its place
    LogCapture log;
    EXPECT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(3)));
    EXPECT_TRUE(log.Contains("Could not write the saves map"));
    const std::string saved = Snapshot();
    // With the map empty, the load has nothing but the save's own ActPath to find the act file,
    // which is what lets a save stand although its map entry was never written to disk.
    CSavesMap::GetInstance()->Clear(); // as a new process whose map lags behind
    Mutate(4);
    EXPECT_TRUE(CGameState::GetInstance()->LoadGame(SlotPath(3)));
    EXPECT_EQ(Snapshot(), saved);
    std::filesystem::remove(CGameState::SavesMapPath());
    ASSERT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(1)));
    ASSERT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(1))); // the map is whole again
    // The load above changed the state that slot 1 was just saved from, so the file and the map
    // are read again. The blocks below must compare with these and not with the copies taken at
    // the start.
    oldMap = CSavesMap::GetInstance()->GetPairs();
    oldSave = ReadFile(SlotPath(1));
  }
  {
    SCOPED_TRACE("the slot's folder is missing");
    // The map must stay as it was: an entry for a file that could not be written would name a save
    // that does not exist.
    EXPECT_FALSE(CGameState::GetInstance()->SaveGame((scratch / "nowhere/1.sav").string()));
    EXPECT_EQ(CSavesMap::GetInstance()->GetPairs(), oldMap);
  }
  {
    SCOPED_TRACE("no act is loaded");
    game->Clear();
    EXPECT_FALSE(CGameState::GetInstance()->SaveGame(SlotPath(1)));
    // The refusal has to come before the slot's file is touched, or a save without an act would
    // destroy the good one already there.
    EXPECT_EQ(ReadFile(SlotPath(1)), oldSave);
    EXPECT_EQ(CSavesMap::GetInstance()->GetPairs(), oldMap);
  }
}

TEST_F(Saves, BadSavesTable) {
  const std::string valid = kHandWritten;
  struct Row {
    const char* what;
    std::string text;     // the save file ("" with noFile: none)
    std::string mapValue; // the saves map's game file
    bool loads;
    const char* logged; // a line that must be logged
  };
  // The first four rows fail because no act can be set up: the text does not parse, no act file is
  // found, or the file lacks the act. The last four load, since a single unknown or absent element
  // costs just itself. The last row has no ActPath at all and gets its file from the map.
  const Row rows[] = {
      {"truncated", valid.substr(0, valid.size() / 2), "/prolog.xml", false, "does not parse"},
      {"empty file", "", "/prolog.xml", false, "does not parse"},
      {"neither the file nor the map names an act file", valid, "/gone.xml", false,
       "which is not there"},
      {"act the file does not have", Replace(valid, "id=\"PROLOG\"", "id=\"AKT9\""), "/prolog.xml",
       false, "could not be loaded"},
      {"missing location", Replace(valid, "name=\"hall\"", "name=\"cellar\""), "/prolog.xml", true,
       "does not have"},
      {"missing hotpoint", Replace(valid, "PROLOG\\hall\\key", "PROLOG\\hall\\spoon"),
       "/prolog.xml", true, "is not in location"},
      {"extra elements",
       Replace(Replace(valid, "<CurrentAct", "<Junk a=\"1\"/><CurrentAct"),
               "<Location techmap=\"\"/>", "<Stray/><Location techmap=\"\"/>"),
       "/prolog.xml", true, "<Stray>"},
      {"missing sections", "<Game><CurrentAct id=\"PROLOG\"/></Game>", "/prolog.xml", true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A row that loads changes the game, so the act, the location name and the state are set again
    // before the next one. The log is captured after that, which keeps messages of this
    // preparation out of the check.
    ASSERT_TRUE(game->LoadGameXml(GamePath(), "", false)); // a fresh game each row
    services.location.name = "hall";
    Mutate(1);
    const std::string before = Snapshot();
    LogCapture log;
    const std::string path = PutSave(row.text, row.mapValue);
    EXPECT_EQ(CGameState::GetInstance()->LoadGame(path), row.loads);
    // A refused load must be all or nothing: what can make it fail has to be checked before the
    // first value is applied, or the player would be left in a mix of two states.
    if (!row.loads) EXPECT_EQ(Snapshot(), before);
    if (*row.logged) EXPECT_TRUE(log.Contains(row.logged));
    EXPECT_EQ(ReadFile(path), row.text); // loading never touches the save
  }
}

TEST_F(Saves, OutOfRangeValuesAreCheckedBeforeUse) {
  std::string text = kHandWritten;
  text = Replace(text, "tevo_x=\"10\"", "tevo_x=\"-5\"");
  text = Replace(text, "bramsel_x=\"30\"", "bramsel_x=\"99999999\"");
  text = Replace(text, "tevo_direction=\"2\"", "tevo_direction=\"9\"");
  text = Replace(text, "clicks=\"3\"", "clicks=\"2147483647\"");
  text = Replace(text, "depth=\"7\"", "depth=\"-7\"");
  text = Replace(text, "idleanim=\"door_open_idle\"", "idleanim=\"..\\..\\evil\"");
  text = Replace(text, "techmap=\"hall_map.png\"", "techmap=\"../escape.png\"");
  text = Replace(text, "bramsel_visible=\"0\"", "bramsel_visible=\"7\"");
  // Tevo faces 4, which is neither the saved 2 nor the bad 9, so finding 4 afterwards shows that
  // the bad direction was ignored rather than replaced by some default.
  tevo->direction = 4;
  LogCapture log;
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(PutSave(text)));
  // Numbers and names are treated differently. A coordinate is moved to the nearest limit, -5 to 0
  // and 99999999 to 16384, and a click counter to its maximum. A depth of -7 becomes -1, and a
  // name with path parts is dropped whole, leaving an empty string.
  EXPECT_EQ(tevo->x, 0);
  EXPECT_EQ(bramsel->x, 16384);
  EXPECT_EQ(tevo->direction, 4); // no turn to a direction that does not exist
  EXPECT_EQ(services.journal.Count("Character.TurnTo"), 0);
  EXPECT_EQ(Logic("PROLOG\\hall\\door")->GetHotpointClip(4, "")->m_nClickCounter, 5); // MAXCLICKS
  EXPECT_EQ(Logic("PROLOG\\hall\\door")->m_nDepth, -1);
  EXPECT_EQ(Logic("PROLOG\\hall\\door")->m_strIdleAnimation, "");
  EXPECT_EQ(game->GetAct()->FindLocation("hall")->m_strTechMap, "");
  EXPECT_TRUE(bramsel->visible);
  EXPECT_TRUE(log.Contains("out of range"));
  EXPECT_TRUE(log.Contains("not a plain name"));
}

// Every bad value in a save is reported with the save's file and the value as written: the
// warning names "9.sav" and the text, and the value is not used as it stands.
TEST_F(Saves, BadValuesAreReportedWithTheFileAndTheValue) {
  struct Row {
    const char* from;
    const char* to;
    const char* value; // the value as the warning quotes it
  };
  // The rows cover text that is not a plain whole number (12px, 3.5, 0x10, 4e9), numbers too large
  // for the type, numbers outside a field's range, names with path parts, an unknown hotpoint and
  // a trigger state that is neither true nor false. A visibility of 7 or -1 is reported too,
  // although both are non-zero.
  const Row rows[] = {
      {"tevo_x=\"10\"", "tevo_x=\"1e400\"", "1e400"},
      {"tevo_y=\"20\"", "tevo_y=\"12px\"", "12px"},
      {"bramsel_y=\"40\"", "bramsel_y=\"3.5\"", "3.5"},
      {"bramsel_x=\"30\"", "bramsel_x=\"99999999999\"", "99999999999"},
      {"bramsel_x=\"30\"", "bramsel_x=\"99999999\"", "99999999"},
      {"tevo_x=\"10\"", "tevo_x=\"-5\"", "-5"},
      {"tevo_visible=\"1\"", "tevo_visible=\"7\"", "7"},
      {"bramsel_visible=\"0\"", "bramsel_visible=\"-1\"", "-1"},
      {"tevo_direction=\"2\"", "tevo_direction=\"9\"", "9"},
      {"tevo_direction=\"2\"", "tevo_direction=\"east\"", "east"},
      {"offset_x=\"4\"", "offset_x=\"4e9\"", "4e9"},
      {"offset_y=\"5\"", "offset_y=\"40000\"", "40000"},
      {"depth=\"7\"", "depth=\"-7\"", "-7"},
      {"clicks=\"3\"", "clicks=\"0x10\"", "0x10"},
      {"clicks=\"3\"", "clicks=\"2147483647\"", "2147483647"},
      {"idleanim=\"door_open_idle\"", "idleanim=\"../../evil\"", "../../evil"},
      {"techmap=\"hall_map.png\"", "techmap=\"/etc/passwd\"", "/etc/passwd"},
      {"PROLOG\\hall\\key", "PROLOG\\hall\\spoon", "PROLOG\\hall\\spoon"},
      {"state=\"true\" id=\"8\"", "state=\"maybe\" id=\"8\"", "maybe"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.to);
    const std::string text = Replace(kHandWritten, row.from, row.to);
    // Replace says nothing when its pattern is missing. Without this check, a row whose pattern no
    // longer fits the handwritten save would load the valid text.
    ASSERT_NE(text, kHandWritten);
    LogCapture log;
    ASSERT_TRUE(CGameState::GetInstance()->LoadGame(PutSave(text)));
    // The count must be exactly one: zero means the value was changed silently, and two means that
    // two stages of the load report the same value.
    int named = 0;
    for (const SLogRecord& record : log.Records())
      named += record.priority >= WARN_LOG_LEVEL &&
               record.message.find("9.sav") != std::string::npos &&
               record.message.find(row.value) != std::string::npos;
    EXPECT_EQ(named, 1);
  }
  // Values the game writes pass without a word.
  LogCapture log;
  // This save's ActPath names no file and the map steps in, so the check also holds that using the
  // map is not worth a warning.
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(PutSave(kHandWritten)));
  for (const SLogRecord& record : log.Records())
    EXPECT_LT(record.priority, WARN_LOG_LEVEL) << record.message;
}

TEST_F(Saves, PositionsOutsideTheLocationAreMovedInsideWithAWarning) {
  services.location.width = 1200;
  services.location.height = 600;
  struct Row {
    const char* tevoX;
    const char* tevoY;
    int x, y; // where Tevo stands after the load
    bool warned;
  };
  // Valid positions run from 0 to 1199 and from 0 to 599. Values are first limited without regard
  // to the location and then compared with its size. So -7 is already 0 when the size is checked
  // and draws no such warning, while 1200 passes the first limit and is then moved to 1199 with
  // one.
  const Row rows[] = {
      {"2147483647", "20", 1199, 20, true},
      {"10", "600", 10, 599, true},
      {"-7", "-2147483648", 0, 0, false},
      {"1199", "599", 1199, 599, false},
      {"0", "0", 0, 0, false},
      {"1200", "300", 1199, 300, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.tevoX) + "," + row.tevoY);
    std::string text =
        Replace(kHandWritten, "tevo_x=\"10\"", std::string("tevo_x=\"") + row.tevoX + "\"");
    text = Replace(text, "tevo_y=\"20\"", std::string("tevo_y=\"") + row.tevoY + "\"");
    LogCapture log;
    const std::string path = PutSave(text);
    ASSERT_TRUE(CGameState::GetInstance()->LoadGame(path));
    EXPECT_EQ(tevo->x, row.x);
    EXPECT_EQ(tevo->y, row.y);
    // Bramsel's position is valid in each row, so he must stay where he was saved and cause no
    // warning, even when Tevo is moved.
    EXPECT_EQ(bramsel->x, 30); // inside: as saved
    EXPECT_EQ(bramsel->y, 40);
    const std::string warning = "places Tevo at";
    EXPECT_EQ(log.Contains(warning), row.warned);
    if (row.warned) {
      EXPECT_TRUE(log.Contains("9.sav\" places Tevo at"));
      EXPECT_TRUE(log.Contains("outside location \"hall\" (1200 x 600); (" + std::to_string(row.x) +
                               ", " + std::to_string(row.y) + ") is used"));
    }
    EXPECT_FALSE(log.Contains("places Bramsel"));
  }
}

TEST_F(Saves, ALoadNeedsNoSavesMapEntryButAFile) {
  Mutate(1);
  ASSERT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(5)));
  const std::string saved = Snapshot();
  CSavesMap::GetInstance()->Clear();
  Mutate(2);
  EXPECT_TRUE(CGameState::GetInstance()->LoadGame(SlotPath(5))); // the file names its act file
  EXPECT_EQ(Snapshot(), saved);

  const std::string before = Snapshot();
  LogCapture log;
  EXPECT_FALSE(CGameState::GetInstance()->LoadGame(SlotPath(6)));
  EXPECT_TRUE(log.Contains("Could not read the save"));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Saves, TheActFileComesFromTheSaveBeforeTheSavesMap) {
  // A save whose map entry names another act file: the file's own ActPath wins while it names
  // a file; the map is the fallback for one that names none.
  std::filesystem::copy_file(GamePath(), scratch / "other.xml");
  // Both files hold the same game, so the loaded state cannot tell which was used; the game's path
  // is what the checks compare.
  std::string text = Replace(kHandWritten, "ActPath=\"x\"", "ActPath=\"" + GamePath() + "\"");
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(PutSave(text, "/other.xml")));
  EXPECT_EQ(game->GetGamePath(), GamePath());
  text =
      Replace(kHandWritten, "ActPath=\"x\"", "ActPath=\"" + (scratch / "gone.xml").string() + "\"");
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(PutSave(text, "/other.xml")));
  EXPECT_EQ(game->GetGamePath(), (scratch / "other.xml").string());
  // A path written with '\\' and in other letter case finds the file too.
  std::string windows = GamePath();
  std::replace(windows.begin(), windows.end(), '/', '\\');
  text = Replace(kHandWritten, "ActPath=\"x\"",
                 "ActPath=\"" + Replace(windows, "prolog.xml", "PROLOG.XML") + "\"");
  // With no map entry, the path in the save has to lead to the file by itself. PutSave would add
  // an entry, so the file is written directly.
  CSavesMap::GetInstance()->Clear();
  WriteFile(SlotPath(9), text);
  ASSERT_TRUE(CGameState::GetInstance()->LoadGame(SlotPath(9)));
  EXPECT_EQ(game->GetGamePath(), GamePath());
}

TEST_F(Saves, TheStartUpReadsTheMapAndRemovesLeftoverTemporaries) {
  ASSERT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(2)));
  const auto pairs = CSavesMap::GetInstance()->GetPairs();
  // A temporary is named after its target, followed by ".tmp", a process number and a counter.
  // Both numbers used here are above 4194304, so no running process can own these files, on
  // whatever machine the test runs.
  const auto folder = scratch / "usermenu_scr/save";
  // Left by processes that have ended (Linux never numbers a process above 2^22).
  WriteFile(folder / "2.sav.tmp4194342.0", "<Game>half a sa");
  WriteFile(folder / "saves_map.xml.tmp4194317.3", "<Sa");
  WriteFile(folder / "notes.tmp.txt", "kept"); // not a temporary of a write
  // Dropping the map from memory means that the pairs compared below have to come from the disk.
  CSavesMap::Release();
  EXPECT_TRUE(CGameState::ReadSavesMap());
  EXPECT_EQ(CSavesMap::GetInstance()->GetPairs(), pairs);
  EXPECT_FALSE(std::filesystem::exists(folder / "2.sav.tmp4194342.0"));
  EXPECT_FALSE(std::filesystem::exists(folder / "saves_map.xml.tmp4194317.3"));
  EXPECT_TRUE(std::filesystem::exists(folder / "notes.tmp.txt"));
  std::filesystem::remove(CGameState::SavesMapPath());
  // The pairs read before are still in memory at this point, so the empty result also shows that
  // reading replaces the old pairs when there is no file.
  EXPECT_TRUE(CGameState::ReadSavesMap()); // no map yet: empty, and no error
  EXPECT_TRUE(CSavesMap::GetInstance()->GetPairs().empty());
}

TEST_F(Saves, ASlotPathWrittenWithBackslashesSavesIntoTheFolder) {
  std::string path = SlotPath(4);
  // On Linux a backslash is an ordinary character in a file name. A path that is not converted
  // would name one oddly called file instead of reaching the save folder.
  std::replace(path.begin(), path.end(), '/', '\\');
  ASSERT_TRUE(CGameState::GetInstance()->SaveGame(path));
  EXPECT_TRUE(std::filesystem::exists(SlotPath(4)));
  for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
    EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
  EXPECT_TRUE(CGameState::GetInstance()->LoadGame(path));
  // The key has forward slashes however the path was written, so one slot cannot end up with two
  // entries.
  EXPECT_EQ(CSavesMap::GetInstance()->GetPairs().count("/usermenu_scr/save/4.sav"), 1u);
}

TEST(SavesMapKeys, LowerCaseWithTheFolderRemoved) {
  struct Row {
    const char* path;
    const char* folder;
    const char* key;
  };
  // The folder is cut off exactly as given, so one with a trailing slash leaves a key without its
  // leading slash, which is a different key: callers have to write the folder in one way. A match
  // must also end at a separator: "/r" begins "/rx/y.sav", but the next character is x, so nothing
  // is removed.
  const Row rows[] = {
      {"/Data/Res/usermenu_scr/save/1.sav", "/data/res", "/usermenu_scr/save/1.sav"},
      {"/data/res/usermenu_scr/save/1.sav", "/data/res/", "usermenu_scr/save/1.sav"},
      {"/Data/Prolog.XML", "", "/data/prolog.xml"},
      {"/r/x/r/y.sav", "/r", "/x/r/y.sav"}, // only the leading folder goes
      {"/game/save/game/1.sav", "/game", "/save/game/1.sav"},
      {"/rx/y.sav", "/r", "/rx/y.sav"}, // not a folder of its own
      {"\\Data\\Res\\usermenu_scr\\save\\1.sav", "/data/res", "/usermenu_scr/save/1.sav"},
      {"/data/res/1.sav", "\\Data\\Res", "/1.sav"},
  };
  for (const Row& row : rows) EXPECT_EQ(SavesMapKey(row.path, row.folder), row.key) << row.path;
}
