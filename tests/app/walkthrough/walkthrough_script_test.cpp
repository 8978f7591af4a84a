// The play driver's script language on the real program: a line that cannot run stops the
// script at its number, a slot never saved does not load, and the seed reaches the game's
// draws while the story does not depend on them. And a look at an item of the sample game
// puts its line on screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WalkthroughSupport.h"
#include "app/AppForm.h"
#include "gui/GameCursor.h"
#include "gui/GuiButton.h"
#include "gui/InventoryScreen.h"
#include "gui/MapScreen.h"
#include "gui/Narrator.h"
#include "gui/Popup.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"

namespace {

using namespace vt::test::walkthrough;
using vt::play::CPlayDriver;

std::string TraceFrom(const CPlayDriver& driver, size_t first) {
  std::string text;
  for (size_t i = first; i < driver.Trace().size(); ++i) text += driver.Trace()[i] + "\n";
  return text;
}

TEST(WalkthroughScript, ALineThatCannotRunStopsTheScriptAtItsNumber) {
  const char* lines[] = {"jump",
                         "save 9",
                         "load 0",
                         "click gull",
                         "use KEY gull",
                         "combine COIN",
                         "expect trigger hidemap",
                         "map market",
                         "click lighthouse_keeper OKO",
                         "use FISH gull",
                         "point 800 10",
                         "point 10 -1",
                         "point 10 ten"};
  vt::test::ScratchDir dir;
  CPlayDriver driver({DemoFolder(), dir.Path().string(), 1, DumpFolder().string()});
  ASSERT_TRUE(driver.Start());
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const size_t first = driver.Trace().size();
    EXPECT_FALSE(driver.RunScript(std::string("# comment\n") + line + "\nclick gull OKO\n"));
    const std::string trace = TraceFrom(driver, first);
    EXPECT_NE(trace.find("ERROR line 2 cannot run: " + std::string(line)), std::string::npos)
        << trace;
    EXPECT_EQ(trace.find("clip start GULL_LOOK"), std::string::npos) << "the script went on";
    EXPECT_TRUE(driver.WaitIdle());
  }
}

TEST(WalkthroughScript, ASlotNeverSavedDoesNotLoadAndTheGameStays) {
  vt::test::ScratchDir dir;
  CPlayDriver driver({DemoFolder(), dir.Path().string(), 1, DumpFolder().string()});
  ASSERT_TRUE(driver.Start());
  EXPECT_FALSE(driver.RunScript("load 3\n"));
  std::string trace;
  for (const auto& line : driver.Trace()) trace += line + "\n";
  EXPECT_NE(trace.find("ERROR load 3 failed"), std::string::npos) << trace;
  EXPECT_EQ(CGame::GetInstance()->GetActId(), "PROLOG");
  EXPECT_EQ(driver.Location()->GetName(), "quay");
}

TEST(WalkthroughScript, AnotherSeedDrawsOtherwiseAndEveryRequestIsStillReportedOnce) {
  // The boredom clock's interval and the choice of its clip are the game's draws.
  std::string traces[2];
  const uint32_t seeds[2] = {1, 2};
  for (int i = 0; i < 2; ++i) {
    vt::test::ScratchDir dir;
    CPlayDriver driver({DemoFolder(), dir.Path().string(), seeds[i], DumpFolder().string()});
    ASSERT_TRUE(driver.Start());
    // The sample game waits 60 to 89 s (appsettings.xml) before an idle clip.
    EXPECT_TRUE(driver.RunScript("wait 90\nwait\n"));
    for (const auto& line : driver.Trace()) traces[i] += line + "\n";
    SPlay play;
    play.counts = driver.Counts();
    ExpectSoundPlay(play);
    EXPECT_NE(traces[i].find("clip start BORE_"), std::string::npos) << traces[i];
  }
  EXPECT_NE(traces[0], traces[1]);
}

// The eye on an item in the inventory: its voice at once, and its line in Tevo's balloon once
// the inventory closes (game time stands still while it is open).
TEST(WalkthroughScript, ALookAtAnItemPutsItsLineOnScreen) {
  vt::test::ScratchDir dir;
  CPlayDriver driver({DemoFolder(), dir.Path().string(), 1, DumpFolder().string()});
  ASSERT_TRUE(driver.Start());
  ASSERT_TRUE(driver.RunScript("click boat REKA\nwait\nlook WICK\n"));
  const std::string line = "A coil of lamp wick, dry as dust.";
  auto shown = [&] {
    for (const auto& popup : CNarrator::GetInstance()->Popups())
      if (popup && popup->Text() == line) return true;
    return false;
  };
  bool seen = shown();
  for (int frame = 0; frame < 300 && !seen; ++frame) {
    driver.Frame();
    seen = shown();
  }
  EXPECT_TRUE(seen) << TraceFrom(driver, 0);
  EXPECT_TRUE(driver.WaitIdle());
  EXPECT_NE(TraceFrom(driver, 0).find("clip end INV_WICK_LOOK"), std::string::npos);
}

// The mouth used on Olla, the pointer moved onto the "To the Quay" sign while she answers: once
// the clip ends the cursor over the exit is the exit (the sign offers no mouth), and the
// click leaves.
TEST(WalkthroughScript, AfterATalkTheCursorOverAnExitIsTheExitAndTheClickLeaves) {
  vt::test::ScratchDir dir;
  CPlayDriver driver({DemoFolder(), dir.Path().string(), 1, DumpFolder().string()});
  ASSERT_TRUE(driver.Start());
  EXPECT_TRUE(driver.RunScript("click lane OUTLOC\nwait\nexpect location market\n"
                               "click fishmonger USTA\npoint quay_exit\nwait\nstep 2\n"
                               "expect cursor OUTLOC\n"))
      << TraceFrom(driver, 0);
  const size_t before = driver.Trace().size();
  EXPECT_TRUE(driver.RunScript("click quay_exit OUTLOC\nwait\nexpect location quay\n"))
      << TraceFrom(driver, before);
}

// Down from the lighthouse both characters stand on the market's floor, at the size the
// logic map gives them there, and Bramsel follows when Tevo walks on (he used to be left on
// the far stairs, drawn over the houses).
TEST(WalkthroughScript, DownFromTheLighthouseBothStandOnTheMarketFloorAndBramselFollows) {
  vt::test::ScratchDir dir;
  CPlayDriver driver({DemoFolder(), dir.Path().string(), 1, DumpFolder().string()});
  ASSERT_TRUE(driver.Start());
  ASSERT_TRUE(driver.RunScript("click lane OUTLOC\nwait\nclick hill_path OUTLOC\nwait\n"
                               "expect location lighthouse\nclick path_down OUTLOC\nwait\n"
                               "expect location market\ndump market_from_lighthouse\n"))
      << TraceFrom(driver, 0);
  CLocation* market = driver.Location();
  for (int i = 0; i < 2; ++i) {
    CAnimatedObject* who = market->GetCharacter(i);
    ASSERT_NE(who, nullptr);
    SCOPED_TRACE(who->GetName());
    EXPECT_TRUE(market->IsWalkablePixel(who->GetX(), who->GetY()));
    const int g = market->GetScaleValue(who->GetX(), who->GetY());
    ASSERT_GT(g, 0);
    EXPECT_NEAR(who->GetScale(), (g + 100) * market->GetObjectsScalingFactor() / 355.0f, 1e-3f);
    // The floor of the market, not the stairs that climb away behind it.
    EXPECT_GE(who->GetY(), 390);
  }
  CAnimatedObject* bramsel = market->GetCharacter(1);
  const int fromX = bramsel->GetX(), fromY = bramsel->GetY();
  EXPECT_TRUE(driver.RunScript("click puddle REKA\nwait\n")) << TraceFrom(driver, 0);
  EXPECT_NE(std::make_pair(fromX, fromY), std::make_pair(bramsel->GetX(), bramsel->GetY()))
      << "Bramsel stayed where he arrived";
  CAnimatedObject* tevo = market->GetCharacter(0);
  EXPECT_LT(std::abs(bramsel->GetY() - tevo->GetY()), 100) << "Bramsel is not beside Tevo";
}

// The sample game hides its map until the quay's notice board is read: until then the
// inventory's map button is greyed, after that it is a control.
TEST(WalkthroughScript, TheMapButtonIsGreyedUntilTheNoticeBoardIsRead) {
  vt::test::ScratchDir dir;
  CPlayDriver driver({DemoFolder(), dir.Path().string(), 1, DumpFolder().string()});
  ASSERT_TRUE(driver.Start());
  auto mapButton = []() -> const CGuiButton* {
    for (const CGuiButton& button : CInventoryScreen::GetInstance()->GetButtons())
      if (button.GetID() == "mapa") return &button;
    return nullptr;
  };
  ASSERT_TRUE(driver.RunScript("inventory\ndump inventory_map_hidden\n")) << TraceFrom(driver, 0);
  ASSERT_NE(mapButton(), nullptr);
  EXPECT_EQ(mapButton()->GetAvailability(), CGuiButton::Greyed);
  ASSERT_TRUE(driver.RunScript("close\nclick notice OKO\nwait\nclose\nexpect trigger hidemap "
                               "false\ninventory\ndump inventory_map_shown\nclose\n"))
      << TraceFrom(driver, 0);
  EXPECT_EQ(mapButton()->GetAvailability(), CGuiButton::Active);
}

// A player who never read the quay's notice board is given the map by the ferry's chart: the
// chart shows it once, and from then on M opens it.
TEST(WalkthroughScript, TheFerrysChartGivesTheMapToAPlayerWhoNeverReadTheNotice) {
  vt::test::ScratchDir dir;
  PutApprovedSaves({{1, "after_lighthouse"}}, dir.Path() / "player");
  CPlayDriver driver({DemoFolder(), dir.Path().string(), 1, DumpFolder().string()});
  ASSERT_TRUE(driver.StartProgram());
  ASSERT_TRUE(driver.RunScript("load 1\nexpect location ferry_deck\n")) << TraceFrom(driver, 0);
  CGameState::GetInstance()->FindTrigger("hidemap")->SetState(true);
  const size_t first = driver.Trace().size();
  ASSERT_TRUE(driver.RunScript("click hatch OUTLOC\nwait\nexpect location cabin\n"))
      << TraceFrom(driver, first);
  EXPECT_TRUE(CGame::GetInstance()->IsMapHidden()) << "the way down gave the map";
  ASSERT_TRUE(driver.RunScript("click chart OKO\nwait\nclose\nexpect trigger hidemap false\n"
                               "map ferry_deck\nwait\nexpect location ferry_deck\n"))
      << TraceFrom(driver, first);
}

// Things lying on the floor: the pointer coming onto one from the floor around it shows the
// eye (the thing's own first shape, not the walk the floor showed), and right clicks turn the
// cursor through what it offers and back to that eye. Each is brought on screen by the
// walkthrough's script (from its approved save) up to the line that takes it.
struct SFloorThing {
  const char* name;
  const char* target;
  const char* save; // the approved save the script loads; "" for the menu's "new game"
  const char* script;
  const char* until; // the script's line where it stops
};

const SFloorThing kFloorThings[] = {
    {"ThePuddle", "puddle", "", "quay.script", "click puddle REKA"},
    {"TheDroppedKey", "key", "", "quay.script", "click key REKA"},
    {"TheOilCanUnderTheCrate", "oilcan", "after_quay", "lighthouse.script", "click oilcan REKA"},
    {"TheSeaChest", "chest", "after_lighthouse", "ferry.script", "click hammock REKA"},
};

class FloorThing : public ::testing::TestWithParam<SFloorThing> {};

void PrintTo(const SFloorThing& thing, std::ostream* out) { *out << thing.name; }

// Window pixels over the object (every fourth one) and the floor pixel with nothing on it
// nearest to their middle.
struct SOverAndBeside {
  std::vector<std::pair<int, int>> over;
  std::pair<int, int> floor{-1, -1};
};

SOverAndBeside OverAndBeside(CLocation* location, int object) {
  SOverAndBeside found;
  const int scrollX = location->GetScrollX(), scrollY = location->GetScrollY();
  double mx = 0, my = 0;
  for (int y = 2; y < CLocation::kScreenHeight; y += 4)
    for (int x = 2; x < CLocation::kScreenWidth; x += 4)
      if (location->ObjectAt(x + scrollX, y + scrollY) == object) {
        found.over.emplace_back(x, y);
        mx += x, my += y;
      }
  if (found.over.empty()) return found;
  mx /= double(found.over.size());
  my /= double(found.over.size());
  double best = 1e9;
  for (int y = 2; y < CLocation::kScreenHeight; y += 4)
    for (int x = 2; x < CLocation::kScreenWidth; x += 4) {
      const int px = x + scrollX, py = y + scrollY;
      const double d = std::hypot(x - mx, y - my);
      if (d < best && location->ObjectAt(px, py) == -1 &&
          location->IsWalkable(px, py, CLocation::kGameCellSize))
        best = d, found.floor = {x, y};
    }
  return found;
}

std::string Point(std::pair<int, int> at) {
  return "point " + std::to_string(at.first) + " " + std::to_string(at.second) + "\n";
}

TEST_P(FloorThing, FromTheFloorTheCursorOverItIsTheEyeAndRightClicksComeBack) {
  const SFloorThing& thing = GetParam();
  vt::test::ScratchDir dir;
  if (*thing.save) PutApprovedSaves({{1, thing.save}}, dir.Path() / "player");
  CPlayDriver driver({DemoFolder(), dir.Path().string(), 1, DumpFolder().string()});
  ASSERT_TRUE(*thing.save ? driver.StartProgram() : driver.Start());
  const std::string script = vt::test::ReadFile(Approved(thing.script));
  ASSERT_NE(script.find(thing.until), std::string::npos);
  ASSERT_TRUE(driver.RunScript(script.substr(0, script.find(thing.until)))) << TraceFrom(driver, 0);
  CLocation* location = driver.Location();
  int object = -1;
  for (int i = 0; i < location->GetHotpointCount(); ++i)
    if (location->GetHotpoint(i)->GetId().ends_with(std::string("\\") + thing.target)) object = i;
  ASSERT_GE(object, 0);
  const SOverAndBeside at = OverAndBeside(location, object);
  ASSERT_FALSE(at.over.empty()) << thing.target << " is not on screen";
  ASSERT_GE(at.floor.first, 0) << "no floor beside " << thing.target;
  // Pixels all over the thing (about 150), each reached from the floor beside it.
  const size_t first = driver.Trace().size();
  const size_t stride = at.over.size() / 150 + 1;
  std::vector<std::string> missed;
  for (size_t i = 0; i < at.over.size(); i += stride) {
    const int errors = driver.Errors();
    driver.RunScript(Point(at.floor) + "expect cursor NOGI\n" + Point(at.over[i]) +
                     "expect cursor OKO\n");
    if (driver.Errors() != errors)
      missed.push_back(std::to_string(at.over[i].first) + "," + std::to_string(at.over[i].second));
  }
  EXPECT_TRUE(missed.empty()) << missed.size() << " of " << at.over.size() / stride
                              << " pixels, the first " << missed.front() << "\n"
                              << TraceFrom(driver, first).substr(0, 4000);
  // The trace says what the pointer shows and over what.
  const std::string id = location->GetHotpoint(object)->GetId();
  for (const auto& [pixel, said] : {std::pair(at.floor, std::string("cursor NOGI over floor")),
                                    std::pair(at.over.front(), "cursor OKO over " + id)}) {
    driver.RunScript(Point(pixel));
    EXPECT_TRUE(driver.Trace().back().ends_with(said)) << driver.Trace().back();
  }
  // The turn through its shapes comes back to the eye.
  EXPECT_TRUE(driver.RunScript(Point(at.floor) + "point " + thing.target + "\n"))
      << TraceFrom(driver, first);
  std::vector<std::string> shown{"OKO"};
  EXPECT_EQ(driver.Form()->GetGameCursor().GetCurrent(), CursorEye);
  for (int turn = 0; turn <= CGameCursor::ShapeCount; ++turn) {
    driver.RunScript("turn\n");
    const int action = CGameCursor::IndexFromId(driver.Form()->GetGameCursor().GetCurrent());
    shown.push_back(action < 0 ? "normal" : CGame::WordFromAction(action));
    if (shown.back() == "OKO") break;
  }
  EXPECT_EQ(shown.back(), "OKO") << ::testing::PrintToString(shown);
  EXPECT_GT(shown.size(), 2u) << "the right click offers nothing but the eye";
}

INSTANTIATE_TEST_SUITE_P(WalkthroughScript, FloorThing, ::testing::ValuesIn(kFloorThings),
                         [](const ::testing::TestParamInfo<SFloorThing>& info) {
                           return info.param.name;
                         });

// The puddle's turn, as a script says it: the eye, the hand, the eye again.
TEST(WalkthroughScript, ThePuddlesRightClicksComeBackToTheEye) {
  vt::test::ScratchDir dir;
  CPlayDriver driver({DemoFolder(), dir.Path().string(), 1, DumpFolder().string()});
  ASSERT_TRUE(driver.Start());
  EXPECT_TRUE(driver.RunScript("click lane OUTLOC\nwait\nexpect location market\n"
                               "point puddle\nexpect cursor OKO\nturn\nexpect cursor REKA\n"
                               "turn\nexpect cursor OKO\nturn\nexpect cursor REKA\n"))
      << TraceFrom(driver, 0);
}

// Two looks in one opening of the inventory: both lines are said once it closes, the first
// look's first, and every request of both reaction clips is still reported once.
TEST(WalkthroughScript, TwoLooksInOneOpeningSayBothLines) {
  CPlay run;
  const SPlay play =
      run.RunText("load 1\nclick boat REKA\nwait\nlook KEY WICK\nwait\n", "after_quay");
  SCOPED_TRACE(play.trace);
  EXPECT_TRUE(play.scriptOk);
  ExpectSoundPlay(play);
  const size_t closed = play.trace.find("screen inventory closed", play.trace.find("> look"));
  const size_t key = play.trace.rfind("clip end INV_KEY_LOOK");
  const size_t wick = play.trace.rfind("clip end INV_WICK_LOOK");
  ASSERT_NE(closed, std::string::npos);
  ASSERT_NE(key, std::string::npos) << "the first look's line was lost";
  ASSERT_NE(wick, std::string::npos);
  EXPECT_LT(closed, key) << "a look is said when the inventory closes";
  EXPECT_LT(key, wick) << "in the order of the looks";
}

// The notice board's clip opens the map after Tevo looked with the eye: the map shows the
// arrow, as it does when M opens it, not the eye over a screen that offers no look.
TEST(WalkthroughScript, TheMapOpenedByAClipShowsTheArrow) {
  vt::test::ScratchDir dir;
  CPlayDriver driver({DemoFolder(), dir.Path().string(), 1, DumpFolder().string()});
  ASSERT_TRUE(driver.Start());
  ASSERT_TRUE(driver.RunScript("click notice OKO\n")) << TraceFrom(driver, 0);
  for (int frame = 0; frame < 600 && !CMapScreen::GetInstance()->IsVisible(); ++frame)
    driver.Frame();
  ASSERT_TRUE(CMapScreen::GetInstance()->IsVisible()) << TraceFrom(driver, 0);
  driver.Frame();
  EXPECT_EQ(driver.Form()->GetGameCursor().GetCurrent(), CursorNormal);
}

// The map's trip out of the market, and a hand on the barrel while the market fades out: the
// click starts nothing (its clip would have said the fishmonger's line on the quay, with the
// barrel's index naming a hotpoint of the quay). The same click with no change under way plays
// the barrel's clip in the market.
TEST(WalkthroughScript, AClickWhileTheLocationIsBeingLeftStartsNoClip) {
  CPlay run;
  const SPlay play = run.RunText("load 1\nmap market\nwait\nclick barrel REKA\nwait\n"
                                 "map quay\nclick barrel REKA\nwait\nexpect location quay\n",
                                 "after_quay");
  SCOPED_TRACE(play.trace);
  EXPECT_TRUE(play.scriptOk);
  ExpectSoundPlay(play);
  EXPECT_EQ(std::count(play.clips.begin(), play.clips.end(), "BARREL_STEAL"), 1);
  const size_t left = play.trace.find("location market -> quay");
  ASSERT_NE(left, std::string::npos);
  EXPECT_EQ(play.trace.find("BARREL_STEAL", left), std::string::npos) << "nothing of it after";
  // The second click came while the market faded out.
  const size_t second = play.trace.rfind("> click barrel REKA");
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(play.trace.find("change to PROLOG\\quay after a fade-out"), second);
  EXPECT_LT(second, left);
}

} // namespace
