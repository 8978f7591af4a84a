// vtcheck on a copy of the sample game with an author's typical mistakes planted, each in its
// own place: each is named exactly once, with its file (or pack entry) and line. And on a copy
// with both packs and edited folders: each copy's problems against that copy, and the folder
// files that differ from their pack copies. And on a copy with files past the sizes the game
// reads (sparse files, pictures whose header alone declares their size, a sound at 1 Hz).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../tools/corrupt_table.h"
#include "CleanWorld.h"
#include "RunCommand.h"
#include "TestPictures.h"
#include "TestSupport.h"
#include "ZipClaims.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "logic/Game.h"
#include "packer/Packer.h"
#include "platform/DataLimits.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "scene/Location.h"

namespace {

namespace stdfs = std::filesystem;

struct SEdit {
  const char* file; // relative to the data folder
  const char* from;
  const char* to;
};

// One planted mistake: its edits (or a file removed), and what the checker must say of it,
// once, on a line that names `where` (relative to the data folder) and, when `withLine`, the
// line of the first edit's text in that file.
struct SPlanted {
  const char* name;
  std::vector<SEdit> edits;
  const char* removed; // a file removed, or nullptr
  const char* where;
  bool withLine;
  std::string text;
  const char* never = nullptr;                     // a text that must not show
  void (*make)(const stdfs::path& data) = nullptr; // a file written, besides the edits
  // Where the game meets it: "load" (the game file's load), "<act>/<location>" (entering the
  // location), or nullptr for a rule of the authors' guide the game does not hold.
  const char* game = nullptr;
  bool warning = false; // printed as a warning, which does not fail the check
};

// A logic map, all floor, of width x height written over the file.
void WriteWhiteMap(const stdfs::path& file, int width, int height) {
  SImageRGBA map;
  map.width = width;
  map.height = height;
  map.pixels.assign(size_t(width) * size_t(height) * 4, 255);
  ASSERT_TRUE(PngEncoder::WritePngFile(file, map));
}

// The market's logic map at 1000 x 500, where the market is 1200 x 600.
void SmallMarketMap(const stdfs::path& data) {
  WriteWhiteMap(data / "locations/PROLOG/market/market_map.png", 1000, 500);
}

// The map the quay's crate clip switches to ("settechmap") at 600 x 300, where the quay is
// 1200 x 600.
void SmallCrateMap(const stdfs::path& data) {
  WriteWhiteMap(data / "locations/PROLOG/quay/quay_crate_moved.png", 600, 300);
}

// One frame of the gull's idle animation at half the size of the others.
void HalfSizeGullFrame(const stdfs::path& data) {
  WriteWhiteMap(data / "animations/gull_idle/gull_idle_02.png", 130, 100);
}

// The lighthouse's background at 600 x 300, where its logic map is 800 x 600.
void SmallLighthouseBackground(const stdfs::path& data) {
  WriteWhiteMap(data / "locations/PROLOG/lighthouse/lighthouse.jpg", 600, 300);
}

// No music stands in for a location without its own.
void RemoveDefaultMusic(const stdfs::path& data) {
  ASSERT_TRUE(stdfs::remove(data / "Sounds/Music/default.ogg"));
}

const std::vector<SPlanted>& Planted() {
  static const std::vector<SPlanted> planted = {
      {"TwoHotpointsWithOneId",
       {{"locations/AKT1/ferry_deck/ferry_deck.xml", R"(id="AKT1\ferry_deck\hatch")",
         R"(id="AKT1\ferry_deck\bell")"}},
       nullptr,
       "locations/AKT1/ferry_deck/ferry_deck.xml",
       true,
       R"(hotpoint id "AKT1\ferry_deck\bell" is given twice (first on line 18))"},
      {"HotpointOfTheActMissingFromTheLocation",
       {{"prolog.xml", R"(<Hotpoint id="PROLOG\quay\gull" name="Gull">)",
         R"(<Hotpoint id="PROLOG\quay\boathouse_door" name="Door"/><Hotpoint id="PROLOG\quay\gull" name="Gull">)"}},
       nullptr,
       "prolog.xml",
       true,
       R"(hotpoint "PROLOG\quay\boathouse_door" of location "quay" (act "PROLOG") is not in the location file)"},
      {"HotpointOfTheLocationNoActNames",
       {{"locations/PROLOG/lamp_room/lamp_room.xml", R"(idle_animation="stairs_down_idle"/>)",
         R"(idle_animation="stairs_down_idle"/><Hotpoint id="PROLOG\lamp_room\chest" x="1" y="2" z="3" Visible="1" idle_animation="lamp_idle"/>)"},
        {"locations/PROLOG/lamp_room/lamp_room.xml", R"(<Size Size="3"/>)", R"(<Size Size="4"/>)"}},
       nullptr,
       "locations/PROLOG/lamp_room/lamp_room.xml",
       true,
       R"(hotpoint "PROLOG\lamp_room\chest" is named by no hotpoint of act "PROLOG")"},
      {"FrameMissingFromTheMiddle",
       {},
       "animations/fishmonger_idle/fishmonger_idle_03.png",
       "animations/fishmonger_idle/fishmonger_idle_03.png",
       false,
       "is missing: animation fishmonger_idle has frames up to 4 but shows only the first 2"},
      {"HexadecimalWhereAWholeNumberIsRead",
       {{"locations/PROLOG/market/market.xml", R"(x="507")", R"(x="0x23C")"}},
       nullptr,
       "locations/PROLOG/market/market.xml",
       true,
       R"(Attribute "x" of <Hotpoint> in)"},
      {"FractionWhereAWholeNumberIsRead",
       {{"locations/PROLOG/quay/quay.xml", R"(x="160")", R"(x="386.5")"}},
       nullptr,
       "locations/PROLOG/quay/quay.xml",
       true,
       R"(the text after the number in "386.5" is ignored)"},
      {"MisspeltTrigger",
       {{"prolog.xml", R"(params="31, false")", R"(params="gul_fed, false")"}},
       nullptr,
       "prolog.xml",
       true,
       R"(the trigger id "gul_fed" does not scan)",
       "trigger 0 is not defined"},
      {"MissingIdleAnimation",
       {{"locations/PROLOG/lighthouse/lighthouse.xml", R"(idle_animation="door_idle")",
         R"(idle_animation="door_idel")"}},
       nullptr,
       "locations/PROLOG/lighthouse/lighthouse.xml",
       true,
       R"(door_idel.anf" is missing; the hotpoint is not drawn)",
       "default animation"},
      // What the game's location reader meets on entering a location.
      {"HotpointsSizeOneBelowItsList",
       {{"locations/PROLOG/market/market.xml", R"(<Size Size="5"/>)", R"(<Size Size="4"/>)"}},
       nullptr,
       "locations/PROLOG/market/market.xml",
       true,
       R"(Hotpoints says Size="4" but holds 5 item(s); the last 1 are not read)",
       nullptr,
       nullptr,
       "PROLOG/market"},
      {"LayersSizeOneBelowItsList",
       {{"locations/AKT1/cabin/cabin.xml", R"(<Size Size="2"/>)", R"(<Size Size="1"/>)"}},
       nullptr,
       "locations/AKT1/cabin/cabin.xml",
       true,
       R"(Layers says Size="1" but holds 2 item(s))",
       nullptr,
       nullptr,
       "AKT1/cabin"},
      {"LayersSizeAboveItsList",
       {{"locations/AKT1/Koniec/Koniec.xml", R"(<Size Size="1"/>)", R"(<Size Size="2"/>)"}},
       nullptr,
       "locations/AKT1/Koniec/Koniec.xml",
       true,
       R"(Layers says Size="2" but holds 1 item(s))",
       nullptr,
       nullptr,
       "AKT1/Koniec"},
      {"LogicMapOfAnotherSize",
       {},
       nullptr,
       "locations/PROLOG/market/market_map.png",
       false,
       "różne wymiary mapy i lokacji ): \"",
       nullptr,
       SmallMarketMap,
       "PROLOG/market"},
      {"CycleFramePastTheLast",
       {{"animations/gull_idle/gull_idle.anf", R"(frames="1 2")", R"(frames="1 2 7")"}},
       nullptr,
       "animations/gull_idle/gull_idle.anf",
       true,
       R"(cycle frame beyond the frames "7" (the frames are 0 to 3))",
       nullptr,
       nullptr,
       "PROLOG/quay"},
      {"AnimationSizeBelowItsCycles",
       {{"animations/gull_flap/gull_flap.anf", R"(<Size Size="3"/>)", R"(<Size Size="2"/>)"}},
       nullptr,
       "animations/gull_flap/gull_flap.anf",
       true,
       "cycle count 2, but 3 elements follow; the last 1 are not read"},
      {"AnimationLongerThanAMinute",
       {{"animations/bell_idle/bell_idle.anf", R"(fps="1.000000")", R"(fps="0.00001")"}},
       nullptr,
       "animations/bell_idle/bell_idle.anf",
       false,
       "longer than a minute"},
      // What the game loader meets, and the rules of the authors' guide.
      {"EmptySectionBeforeItsNamesake",
       {{"prolog.xml", "<Inventory>", "<Reactions></Reactions><Inventory>"}},
       nullptr,
       "prolog.xml",
       true,
       "section <Reactions> is written twice (again on line ",
       nullptr,
       nullptr,
       "load"},
      {"ClipIdGivenTwice",
       {{"prolog.xml", R"(<Clip id="INV_FISH_LOOK")", R"(<Clip id="STD_WONT_WORK")"}},
       nullptr,
       "prolog.xml",
       true,
       R"(clip id "STD_WONT_WORK" is given twice in the file (first on line )",
       nullptr,
       nullptr,
       "load"},
      {"TriggerTheOtherActDeclares",
       {{"akt1.xml", R"(<Trigger name="rope_taken" state="false" id="51"/>)", ""}},
       nullptr,
       "akt1.xml",
       false,
       R"(trigger "rope_taken" (id 51), declared in ")"},
      // The maps clips switch their locations to.
      {"TechMapMissingFromItsLocation",
       {{"prolog.xml", R"(<ClipAction actionID="GULL_GRAB_1")",
         R"(<ClipAction actionID="GULL_GRAB_0" name="settechmap" params="quay_foggy.png" sfx="" wave="" text="" popup="" groupelem="" character="Tevo"/><ClipAction actionID="GULL_GRAB_1")"}},
       nullptr,
       "prolog.xml",
       true,
       R"(logic map "quay_foggy.png" ("settechmap") is missing from ")"},
      {"TechMapOfAnotherSize",
       {{"prolog.xml", R"(params="quay_crate_moved.png")", R"(params="quay_crate_moved.png")"}},
       nullptr,
       "prolog.xml",
       true,
       R"(logic map "quay_crate_moved.png" ("settechmap") is 600 x 300 in ")",
       nullptr,
       SmallCrateMap},
      {"TechMapOfAClipOfNoLocationInNoFolder",
       {{"prolog.xml", R"(<ClipAction actionID="CL_LIGHTHOUSE_4")",
         R"(<ClipAction actionID="CL_LIGHTHOUSE_3" name="settechmap" params="nowhere_map.png" sfx="" wave="" text="" popup="" groupelem="" character="Tevo"/><ClipAction actionID="CL_LIGHTHOUSE_4")"}},
       nullptr,
       "prolog.xml",
       true,
       R"(logic map "nowhere_map.png" ("settechmap") is in the folder of no location of the file)"},
      // Mistakes that stop the game where it gets past them in silence.
      {"ArrivalOffTheFloor",
       {{"prolog.xml", R"(<Locationpos source="quay" dest="NULL" tevo_x="300" tevo_y="470")",
         R"(<Locationpos source="quay" dest="NULL" tevo_x="690" tevo_y="300")"}},
       nullptr,
       "prolog.xml",
       true,
       R"(in location "quay": Tevo at 690,300 stands off the walkable ground of ")"},
      {"ConditionOnATriggerNothingSets",
       {{"prolog.xml", R"(id="DOOR_OPEN" expression="t[43]")",
         R"(id="DOOR_OPEN" expression="t[43]")"},
        {"prolog.xml", R"(params="43, true")", R"(params="43, false")"}},
       nullptr,
       "prolog.xml",
       true,
       R"(constraint "DOOR_OPEN" ("t[43]") tests trigger 43 ("door_open"), which starts false and which nothing sets true)"},
      {"OneFrameOfAnotherSize",
       {},
       nullptr,
       "animations/gull_idle/gull_idle_02.png",
       false,
       "is 130 x 100 where the first frame of animation gull_idle is 260 x 200",
       nullptr,
       HalfSizeGullFrame,
       "PROLOG/quay"},
      {"BackgroundOfAnotherSize",
       {},
       nullptr,
       "locations/PROLOG/lighthouse/lighthouse.jpg",
       false,
       R"(the location 600 x 300 (the size of its background ")",
       nullptr,
       SmallLighthouseBackground,
       "PROLOG/lighthouse"},
      // Animations: a count above the cycles (every cycle is read), one standing still and one
      // phase repeated for hours, each with its line and the clips that wait for it.
      {"AnimationSizeAboveItsCycles",
       {{"animations/captain_idle/captain_idle.anf", R"(<Size Size="3"/>)", R"(<Size Size="4"/>)"}},
       nullptr,
       "animations/captain_idle/captain_idle.anf",
       true,
       "cycle count 4, but only 3 elements follow; those 3 are read",
       nullptr,
       nullptr,
       nullptr,
       true},
      {"AnimationStandingStill",
       {{"animations/gull_fly_away/gull_fly_away.anf", R"(fps="10.000000")", R"(fps="0")"}},
       nullptr,
       "animations/gull_fly_away/gull_fly_away.anf",
       true,
       R"(fps not above 0 (the animation stands still) "0")"},
      {"ClipWaitingForAnAnimationStandingStill",
       {{"prolog.xml", R"(<ClipAnimation animationID="GULL_FLY_AWAY")",
         R"(<ClipAnimation animationID="GULL_FLY_AWAY")"}},
       nullptr,
       "prolog.xml",
       true,
       R"(waits for animation "gull_fly_away", which stands still)"},
      {"PhaseRepeatedForHours",
       {{"animations/gull_squawk/gull_squawk.anf", R"(<Cycle frames="1 2 3" repeat="1"/>)",
         R"(<Cycle frames="1 2 3" repeat="99999"/>)"}},
       nullptr,
       "animations/gull_squawk/gull_squawk.anf",
       true,
       "longer than a minute",
       nullptr,
       nullptr,
       nullptr,
       true},
      {"ClipWaitingForAPhaseRepeatedForHours",
       {{"prolog.xml", R"(<ClipAnimation animationID="GULL_SQUAWK")",
         R"(<ClipAnimation animationID="GULL_SQUAWK")"}},
       nullptr,
       "prolog.xml",
       true,
       R"(waits for animation "gull_squawk", which plays longer than a minute)",
       nullptr,
       nullptr,
       nullptr,
       true},
      {"LocationWithoutMusicOrADefault",
       {{"prolog.xml", R"(<Location name="lamp_room")", R"(<Location name="lamp_room")"}},
       "Sounds/Music/lamp_room.ogg",
       "prolog.xml",
       true,
       R"(location "lamp_room" has no music ("Sounds/Music/lamp_room.ogg" or ".wav") and no "Sounds/Music/default" plays instead)",
       nullptr,
       RemoveDefaultMusic,
       nullptr,
       true},
  };
  return planted;
}

void ReplaceIn(const stdfs::path& file, const std::string& from, const std::string& to) {
  std::string text = vt::corrupt::ReadBytes(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  ASSERT_TRUE(vt::corrupt::WriteBytes(file, text));
}

// The line of the first `text` in the file, counted from 1; 0 when it is not there.
int LineOf(const stdfs::path& file, const std::string& text) {
  const std::string bytes = vt::corrupt::ReadBytes(file);
  const size_t at = bytes.find(text);
  return at == std::string::npos ? 0 : 1 + int(std::count(bytes.begin(), bytes.begin() + at, '\n'));
}

// The output's lines that contain the text.
std::vector<std::string> LinesWith(const std::string& output, const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < output.size();) {
    const size_t end = std::min(output.find('\n', start), output.size());
    const std::string line = output.substr(start, end - start);
    if (line.find(text) != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

vt::test::SCommandRun RunVtcheck(const stdfs::path& data) {
  return vt::test::RunCommand("timeout 300 " + std::string(VT_VTCHECK) + " \"" + data.string() +
                              "\" 2>&1");
}

} // namespace

// Every mistake planted in one copy, checked once.
TEST(VtcheckPlanted, EachMistakeIsNamedOnceWithItsFileAndLine) {
  ASSERT_STRNE(VT_VTCHECK, "") << "vtcheck was not built";
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
  std::vector<int> lines;
  for (const SPlanted& planted : Planted()) {
    lines.push_back(
        planted.edits.empty() ? 0 : LineOf(data / planted.edits[0].file, planted.edits[0].from));
    for (const SEdit& edit : planted.edits) ReplaceIn(data / edit.file, edit.from, edit.to);
    if (planted.removed) ASSERT_TRUE(stdfs::remove(data / planted.removed)) << planted.removed;
    if (planted.make) planted.make(data);
  }
  const vt::test::SCommandRun run = RunVtcheck(data);
  EXPECT_EQ(run.status, 1) << run.output;
  for (size_t i = 0; i < Planted().size(); ++i) {
    const SPlanted& planted = Planted()[i];
    SCOPED_TRACE(planted.name);
    const std::string where = "\"" + (data / planted.where).string() + "\"" +
                              (planted.withLine ? " line " + std::to_string(lines[i]) : "");
    std::vector<std::string> found = LinesWith(run.output, planted.text);
    std::erase_if(found,
                  [&](const std::string& line) { return line.find(where) == std::string::npos; });
    EXPECT_EQ(found.size(), 1u) << where << " ... " << planted.text << "\n" << run.output;
    if (planted.warning)
      for (const std::string& line : found)
        EXPECT_NE(line.find(": warning: "), std::string::npos) << line;
    if (planted.never) EXPECT_EQ(run.output.find(planted.never), std::string::npos) << run.output;
  }
}

// The game itself, given each mistake the checker names from the game's readers, logs the
// same problem at warning level as it meets it: loading the game file, or entering the
// location (each in a copy of its own, read by the game's own location change).
TEST(VtcheckPlanted, TheGameLogsEachMistakeAsItMeetsIt) {
  SetMessageBoxInteractive(0); // a blocking message is logged, never waited for
  for (const SPlanted& planted : Planted()) {
    if (planted.game == nullptr) continue;
    SCOPED_TRACE(planted.name);
    vt::test::ReleaseWorld();
    vt::test::ScratchDir scratch;
    const stdfs::path data = scratch / "data";
    ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
    for (const SEdit& edit : planted.edits) ReplaceIn(data / edit.file, edit.from, edit.to);
    if (planted.make) planted.make(data);
    CResourcePacks::GetInstance()->SetPath(data.string());
    CRenderDevice device;
    ASSERT_TRUE(vt::test::CreateSoftwareDevice(device)) << device.LastError();
    CSprite sprite(&device);
    CGlobalPaths::GetInstance()->Init(&device, data.string().c_str());
    vt::test::LogCapture log;
    const std::string where = planted.game;
    if (where == "load") {
      EXPECT_TRUE(
          CGame::GetInstance()->LoadGameXml((data / "prolog.xml").string(), "PROLOG", false));
    } else {
      const size_t slash = where.find('/');
      CLocation location;
      location.SetDevice(&device, &sprite);
      EXPECT_EQ(location.ChangeLocation(where.substr(0, slash), where.substr(slash + 1),
                                        SLocationChange{}),
                0);
    }
    bool logged = false;
    for (const SLogRecord& record : log.Records())
      logged =
          logged || (record.priority >= WARN_LOG_LEVEL &&
                     record.message.find(planted.text) != std::string::npos &&
                     record.message.find((data / planted.where).string()) != std::string::npos);
    EXPECT_TRUE(logged) << planted.text;
    vt::test::ReleaseWorld();
  }
}

// The maps the checker names for a clip's "settechmap" are those the game refuses as the clip
// switches the quay to them: a map missing, and one of another size (the game logs each and
// shows its error box, and the quay keeps its ground).
TEST(VtcheckPlanted, TheGameRefusesEachTechMapTheCheckerNames) {
  SetMessageBoxInteractive(0); // a blocking message is logged, never waited for
  vt::test::ReleaseWorld();
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
  SmallCrateMap(data);
  CResourcePacks::GetInstance()->SetPath(data.string());
  CRenderDevice device;
  ASSERT_TRUE(vt::test::CreateSoftwareDevice(device)) << device.LastError();
  CSprite sprite(&device);
  CGlobalPaths::GetInstance()->Init(&device, data.string().c_str());
  CLocation location;
  location.SetDevice(&device, &sprite);
  ASSERT_EQ(location.ChangeLocation("PROLOG", "quay", SLocationChange{}), 0);
  for (const char* map : {"quay_foggy.png", "quay_crate_moved.png"}) {
    vt::test::LogCapture log;
    EXPECT_LT(location.SetTechMap(map), 0) << map;
    bool logged = false;
    for (const SLogRecord& record : log.Records())
      logged = logged ||
               (record.priority >= WARN_LOG_LEVEL && record.message.find(map) != std::string::npos);
    EXPECT_TRUE(logged) << map;
  }
  EXPECT_GE(location.SetTechMap("quay_map.png"), 0) << "the quay's own map is taken";
  vt::test::ReleaseWorld();
}

// A game packed, then edited in its folders: the pack's copy keeps its mistake (fixed in the
// folder), the folder's copy has one of its own; each is named with its copy, and the files
// whose copies differ are warned of.
TEST(VtcheckPlanted, PacksAndFoldersAreEachCheckedAndTheirDifferencesNamed) {
  ASSERT_STRNE(VT_VTCHECK, "") << "vtcheck was not built";
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
  const stdfs::path market = data / "locations/PROLOG/market/market.xml";
  const stdfs::path quay = data / "locations/PROLOG/quay/quay.xml";
  const int marketLine = LineOf(market, R"(x="507")");
  const int quayLine = LineOf(quay, R"(x="160")");
  ReplaceIn(market, R"(x="507")", R"(x="386.5")");
  ASSERT_TRUE(vt::packer::BuildGamePacks(data, data));
  ReplaceIn(market, R"(x="386.5")", R"(x="507")"); // fixed in the folder only
  ReplaceIn(quay, R"(x="160")", R"(x="0x23C")");   // broken in the folder only

  const vt::test::SCommandRun run = RunVtcheck(data);
  EXPECT_EQ(run.status, 1) << run.output;
  const std::string pack = (data / "graphics.pac").string() + ": ";
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"\"" + pack + "locations/PROLOG/market/market.xml\" line " + std::to_string(marketLine),
       R"(the text after the number in "386.5" is ignored)"},
      {"\"" + quay.string() + "\" line " + std::to_string(quayLine),
       R"(the text after the number in "0x23C" is ignored)"},
      {"warning: \"" + market.string() + "\" differs from its copy \"" + pack +
           "locations/PROLOG/market/market.xml\"",
       "the game plays the pack's copy"},
      {"warning: \"" + quay.string() + "\" differs from its copy \"" + pack +
           "locations/PROLOG/quay/quay.xml\"",
       "the game plays the pack's copy"},
  };
  for (const auto& [where, what] : expected) {
    const std::string text = what;
    std::vector<std::string> found = LinesWith(run.output, where);
    std::erase_if(found,
                  [&](const std::string& line) { return line.find(text) == std::string::npos; });
    EXPECT_EQ(found.size(), 1u) << where << " ... " << text << "\n" << run.output;
  }
  // Neither fixed copy is blamed: the folder's market, and the pack's quay.
  EXPECT_EQ(LinesWith(run.output, "\"" + market.string() + "\" line").size(), 0u) << run.output;
  EXPECT_EQ(LinesWith(run.output, pack + "locations/PROLOG/quay/quay.xml\" line").size(), 0u)
      << run.output;
  EXPECT_NE(run.output.find(" 2 problems, 2 warnings\n"), std::string::npos) << run.output;
}

namespace {

// A PNG file's signature and header chunk only: it declares its size and holds no pixels.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
  std::string bytes = "\x89PNG\r\n\x1a\n";
  auto big32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char(v >> shift));
  };
  big32(13);
  bytes += "IHDR";
  big32(width);
  big32(height);
  bytes += std::string("\x08\x06\x00\x00\x00", 5);
  big32(0); // the checksum: the size is judged before it is read
  return bytes;
}

// The header of a mono 16-bit PCM WAV file of `samples` samples at the rate.
std::string WaveHeader(uint32_t rate, uint32_t samples) {
  std::string bytes;
  auto put = [&](uint32_t v, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(char(v >> (8 * i)));
  };
  bytes += "RIFF";
  put(4 + 8 + 16 + 8 + samples * 2, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2); // PCM
  put(1, 2); // mono
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  bytes += "data";
  put(samples * 2, 4);
  return bytes;
}

// A mono 16-bit PCM WAV file of a few samples at the rate.
std::string WaveAt(uint32_t rate) { return WaveHeader(rate, 8) + std::string(16, '\0'); }

// A new file of `size` bytes holding nothing: sparse, so it costs no disk.
bool MakeSparse(const stdfs::path& file, std::uintmax_t size) {
  std::error_code error;
  if (!vt::corrupt::WriteBytes(file, "")) return false;
  stdfs::resize_file(file, size, error);
  return !error;
}

// A WAV file of silence that decodes to `bytes` bytes: its samples are zeros never written
// (sparse), so it costs no disk.
bool SparseSilentWave(const stdfs::path& file, uint32_t bytes) {
  std::error_code error;
  if (!vt::corrupt::WriteBytes(file, WaveHeader(44100, bytes / 2))) return false;
  stdfs::resize_file(file, stdfs::file_size(file, error) + bytes, error);
  return !error;
}

// One file past a limit the game's readers apply: made by `make`, named by the checker once,
// on a line with `where` (relative to the data folder) and the text.
struct SPastLimit {
  const char* name;
  std::function<bool(const stdfs::path& data)> make;
  const char* where;
  std::string text;
};

const std::vector<SPastLimit>& PastLimits() {
  static const std::vector<SPastLimit> rows = {
      {"PictureFilePastItsBound",
       [](const stdfs::path& data) { return MakeSparse(data / "static/vast.png", 32 << 20 | 1); },
       "static/vast.png",
       "is not read: it is 33554433 bytes, more than the 33554432 bytes a picture may have"},
      {"SoundFilePastItsBound",
       [](const stdfs::path& data) {
         return MakeSparse(data / "Sounds/Fx/vast.ogg", std::uintmax_t(128 << 20) + 1);
       },
       "Sounds/Fx/vast.ogg",
       "is not read: it is 134217729 bytes, more than the 134217728 bytes a sound may have"},
      {"ScreenPicturePastAScreenPicturesSize",
       [](const stdfs::path& data) {
         return vt::corrupt::WriteBytes(data / "usermenu_scr/vast.png", PngHeaderOnly(4000, 3000));
       },
       "usermenu_scr/vast.png",
       "picture too large: 4000 x 3000 (12000000 pixels), more than the 8388608 pixels of a "
       "screen picture"},
      {"LocationPicturePastItsSide",
       [](const stdfs::path& data) {
         return vt::corrupt::WriteBytes(data / "locations/PROLOG/quay/wide.png",
                                        PngHeaderOnly(20000, 10));
       },
       "locations/PROLOG/quay/wide.png",
       "more than the 16384 pixels a side of a location picture may have"},
      {"WaveAtOneHertz",
       [](const stdfs::path& data) {
         return vt::corrupt::WriteBytes(data / "Sounds/Fx/slow.wav", WaveAt(1));
       },
       "Sounds/Fx/slow.wav", "cannot be played: its rate of 1 Hz is outside the 100 to 200000 Hz"},
      // Past the whole game's budgets: an effect (played whole) of 16 MiB and 64 KiB of
      // silence, and a pack declaring more entries than a pack may hold.
      {"EffectDecodingPastItsBudget",
       [](const stdfs::path& data) {
         return SparseSilentWave(data / "Sounds/Fx/long_silence.wav",
                                 uint32_t(vt::limits::kMaxWholeSoundBytes + 65536));
       },
       "Sounds/Fx/long_silence.wav",
       "is not played: it decodes to more than the 16777216 bytes a sound played whole may "
       "decode to"},
      {"PackPastItsEntryCount",
       [](const stdfs::path& data) {
         return vt::corrupt::WriteBytes(data / "sounds.pac", vt::test::ZipClaimingEntries(100000));
       },
       "sounds.pac",
       "is not read: it declares 100000 entries, more than the 65536 a pack may hold"},
  };
  return rows;
}

} // namespace

// Files past the sizes the game reads, all in one copy: each named once with its file; and a
// location whose layers together pass a location's pictures' total, named with its last layer.
TEST(VtcheckPlanted, EachFilePastALimitIsNamedOnceWithItsFile) {
  ASSERT_STRNE(VT_VTCHECK, "") << "vtcheck was not built";
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
  for (const SPastLimit& row : PastLimits()) ASSERT_TRUE(row.make(data)) << row.name;
  // Two more layers of 4096 x 2048 (a location picture's most) behind the quay's two: the
  // second passes what is left of the location's 10 M pixels.
  const stdfs::path quay = data / "locations/PROLOG/quay";
  std::string layers;
  for (const char* name : {"deep1.png", "deep2.png"}) {
    ASSERT_TRUE(vt::corrupt::WriteBytes(quay / name, PngHeaderOnly(4096, 2048)));
    layers += std::string("\n      <Layer name=\"") + name + "\">\n        <Position x=\"0\" " +
              "y=\"0\"/>\n        <Depth z=\"0\"/>\n      </Layer>";
  }
  ReplaceIn(quay / "quay.xml", R"(<Size Size="2"/>)", R"(<Size Size="4"/>)");
  ReplaceIn(quay / "quay.xml", "    </Layers>", layers.substr(1) + "\n    </Layers>");
  const int lastLayer = LineOf(quay / "quay.xml", R"(<Layer name="deep2.png">)");

  const vt::test::SCommandRun run = RunVtcheck(data);
  EXPECT_EQ(run.status, 1) << run.output;
  for (const SPastLimit& row : PastLimits()) {
    SCOPED_TRACE(row.name);
    const std::string where = "\"" + (data / row.where).string() + "\"";
    std::vector<std::string> found = LinesWith(run.output, row.text);
    EXPECT_EQ(found.size(), 1u) << row.text << "\n" << run.output;
    for (const std::string& line : found) EXPECT_NE(line.find(where), std::string::npos) << line;
  }
  const std::vector<std::string> total = LinesWith(run.output, "a location's pictures may have");
  ASSERT_EQ(total.size(), 1u) << run.output;
  EXPECT_NE(total[0].find("\"" + (quay / "quay.xml").string() + "\" line " +
                          std::to_string(lastLayer) + ": layer picture"),
            std::string::npos)
      << total[0];
  EXPECT_NE(total[0].find("deep2.png\": picture too large: 4096 x 2048"), std::string::npos)
      << total[0];
}
