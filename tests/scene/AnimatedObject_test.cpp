// Characters on a real location: frames written as PNG files into a scratch data root, the
// logic map and walk grid read from a picture, reports to the clip runner recorded by a hook.
// Loading and its bad folders, directions and turns (frame by frame), walks over the grid
// (ending on the pixel asked for, never entering a wall), the cells a character blocks,
// depth and scale from the map, played animations and the one report of every request.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "SceneFixtures.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneReports.h"

using namespace vt::test::scene;

namespace {

const Rgba kCharacterFloor{255, 255, 0, 255}; // walkable, scale value 255, surface 0
const Rgba kCharacterWall{0, 0, 0, 255};

class Character : public ::testing::Test {
protected:
  void SetUp() override {
    SetClipReportHook([this](int ctx) {
      reports.push_back(ctx);
      return 1;
    });
  }
  void TearDown() override {
    SetClipReportHook({});
    g_Characters.clear();
    g_OccupiedCells.clear();
  }

  // The character's folders: 8 walk folders of 3 frames with an ".anf" (foot point at the
  // bottom centre), and a turn of 8 x fpd frames.
  void WriteCharacter(const std::string& name, int fpd = 3, const std::string& skip = "") {
    for (int k = 0; k < 8; ++k) {
      const std::string base = name + "_chodzi_" + char('A' + k);
      if (base == skip) continue;
      env.WriteWalkCycle(base);
    }
    if (skip != name + "_obrot")
      env.WriteFrames(env.root / "animations" / (name + "_obrot"), name + "_obrot", 8 * fpd, 20,
                      40);
  }

  void LoadLocation(const SImageRGBA& map) {
    const stdfs::path folder =
        env.WriteLocation("ACT", "room", SolidImage(map.width, map.height, {10, 20, 30, 255}), map);
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
  }

  std::unique_ptr<CAnimatedObject> MakeCharacter(const std::string& name, int x, int y) {
    auto character = std::make_unique<CAnimatedObject>(&location);
    EXPECT_EQ(character->Load(name.c_str(), env.device.get()), 0);
    character->SetPosition(x, y);
    g_Characters.push_back(character.get());
    return character;
  }

  // Steps of dt until the character is idle and every report is in, at most `limit` steps.
  // Every waypoint of the route and the end lie on walkable cells. (Between two waypoints the
  // straight piece was tested at one sample per route cell, as routes are defined, so it may
  // clip the corner of a wall cell by a few pixels.)
  int RunUntilIdle(CAnimatedObject& character, const SImageRGBA& map, float dt = 0.02f,
                   int limit = 5000) {
    auto walkable = [&](int x, int y) {
      const int cx = x / 10 * 10 + 5, cy = y / 10 * 10 + 5;
      return map.At(std::min(cx, map.width - 1), std::min(cy, map.height - 1))[0] == 255;
    };
    for (const SGridCell& cell : character.GetWaypoints())
      EXPECT_TRUE(walkable(cell.column * 10, cell.row * 10)) << cell.column << "," << cell.row;
    int steps = 0;
    for (; steps < limit; ++steps) {
      character.Update(dt, 10);
      if (character.IsIdle() && steps > 2) break;
    }
    EXPECT_TRUE(walkable(character.GetX(), character.GetY()));
    for (int i = 0; i < 3; ++i) character.Update(dt, 10); // the report after arrival
    return steps;
  }

  CSceneEnv env;
  CLocation location;
  std::vector<int> reports;
};

TEST_F(Character, LoadsEightWalksAndTheTurnAndFailsOnAMissingFolder) {
  LoadLocation(SolidImage(800, 600, kCharacterFloor));
  WriteCharacter("Tevo");
  WriteCharacter("Lame", 3, "Lame_chodzi_D");
  WriteCharacter("Stiff", 3, "Stiff_obrot");
  vt::test::LogCapture log;
  CAnimatedObject tevo(&location), lame(&location), stiff(&location), nobody(&location);
  EXPECT_EQ(tevo.Load("Tevo", env.device.get()), 0);
  EXPECT_EQ(tevo.GetWalkAnimation(8)->GetFrameCount(), 24);
  EXPECT_TRUE(tevo.GetWalkAnimation(8)->HasPoints())
      << "the turn's foot points come from its frames";
  EXPECT_LT(lame.Load("Lame", env.device.get()), 0);
  EXPECT_TRUE(log.Contains("Failed to load frames for animation Lame_chodzi_D"));
  EXPECT_EQ(lame.GetWalkAnimation(0), nullptr);
  EXPECT_LT(stiff.Load("Stiff", env.device.get()), 0);
  EXPECT_LT(nobody.Load("Nobody", env.device.get()), 0);
  EXPECT_LT(nobody.Load(nullptr, env.device.get()), 0);
}

TEST_F(Character, DirectionsByTheEightSectors) {
  LoadLocation(SolidImage(800, 600, kCharacterFloor));
  CAnimatedObject c(&location);
  c.SetPosition(100, 100);
  const struct {
    int dx, dy, direction;
  } cases[] = {{10, 0, 3},   {0, 10, 1},    {-10, 0, 7},  {0, -10, 5}, {10, 10, 2},
               {-10, 10, 8}, {-10, -10, 6}, {10, -10, 4}, {0, 0, 0}};
  for (const auto& k : cases)
    EXPECT_EQ(c.DirectionTo(float(100 + k.dx), float(100 + k.dy)), k.direction)
        << k.dx << "," << k.dy;
}

// The frames a turn shows, from one update to the next, until it ends.
std::vector<int> TurnFrames(CAnimatedObject& c, int steps = 100) {
  std::vector<int> frames;
  CAnimation* turn = c.GetWalkAnimation(8);
  for (int i = 0; i < steps && c.GetAnimationIndex() == 8; ++i) {
    if (frames.empty() || frames.back() != turn->GetCurrentFrame())
      frames.push_back(turn->GetCurrentFrame());
    c.Update(1.0f / 17.0f, 10);
  }
  return frames;
}

TEST_F(Character, TurnsTheShorterWayFrameByFrameAndReportsOnce) {
  LoadLocation(SolidImage(800, 600, kCharacterFloor));
  WriteCharacter("Tevo");
  auto c = MakeCharacter("Tevo", 400, 300);
  const struct {
    int from, to;
    std::vector<int> frames;
  } cases[] = {
      {1, 3, {0, 1, 2, 3, 4, 5}},                         // increasing
      {1, 7, {0, 23, 22, 21, 20, 19}},                    // diff 6: the other way round
      {3, 7, {6, 5, 4, 3, 2, 1, 0, 23, 22, 21, 20, 19}},  // a tie from index 2: down through 0
      {7, 3, {18, 19, 20, 21, 22, 23, 0, 1, 2, 3, 4, 5}}, // a tie from index 6: up through 0
  };
  for (const auto& k : cases) {
    c->TurnTo(k.from, SClipReport::None());
    for (int i = 0; i < 60 && c->GetAnimationIndex() == 8; ++i) c->Update(0.1f, 10);
    ASSERT_EQ(c->GetDirection(), k.from);
    reports.clear();
    c->TurnTo(k.to, SClipReport::To(7));
    EXPECT_EQ(TurnFrames(*c), k.frames) << k.from << " -> " << k.to;
    for (int i = 0; i < 5; ++i) c->Update(0.05f, 10);
    EXPECT_EQ(c->GetDirection(), k.to);
    EXPECT_EQ(c->GetAnimationIndex(), k.to - 1);
    EXPECT_EQ(reports, std::vector<int>{7}) << k.from << " -> " << k.to;
  }
}

TEST_F(Character, ATurnToTheSpotItStandsOnOrTheWayItFacesReportsOnTheNextStep) {
  LoadLocation(SolidImage(800, 600, kCharacterFloor));
  WriteCharacter("Tevo");
  auto c = MakeCharacter("Tevo", 400, 300);
  c->TurnToXY(400, 300, SClipReport::To(3)); // its own position: direction 0
  EXPECT_TRUE(reports.empty());
  c->Update(0.02f, 10);
  EXPECT_EQ(reports, std::vector<int>{3});
  c->TurnTo(1, SClipReport::To(4)); // the direction it faces
  c->Update(0.02f, 10);
  c->Update(0.02f, 10);
  EXPECT_EQ(reports, (std::vector<int>{3, 4}));
}

TEST_F(Character, ATurnStartedDuringATurnGoesOnFromTheRunningTurnsTarget) {
  LoadLocation(SolidImage(800, 600, kCharacterFloor));
  WriteCharacter("Tevo");
  auto c = MakeCharacter("Tevo", 400, 300);
  c->TurnTo(3, SClipReport::None());
  c->Update(0.06f, 10);
  c->TurnTo(5, SClipReport::To(9));
  for (int i = 0; i < 40 && c->GetAnimationIndex() == 8; ++i) {
    EXPECT_NE(c->GetCurrentTexture(), nullptr) << "a turn frame that does not exist";
    c->Update(0.06f, 10);
  }
  c->Update(0.06f, 10);
  EXPECT_EQ(c->GetDirection(), 5);
  EXPECT_EQ(reports, std::vector<int>{9});
}

TEST_F(Character, WalksAroundAWallToTheExactPixelAndReportsOnce) {
  SImageRGBA map = SolidImage(800, 600, kCharacterFloor);
  FillRect(map, 300, 100, 20, 400, kCharacterWall);
  LoadLocation(map);
  WriteCharacter("Tevo");
  auto c = MakeCharacter("Tevo", 203, 307);
  c->GoToHotpoint(nullptr, SClipReport::To(1)); // no hotpoint: nothing to walk to, reported
  EXPECT_EQ(reports, std::vector<int>{1});
  reports.clear();
  c->SetVisible(true);
  ASSERT_TRUE(c->StartWalkTo(457, 311));
  c->GoToXY(457, 311, 5);
  ASSERT_TRUE(c->IsWalking());
  EXPECT_GE(c->GetWaypoints().size(), 3u) << "the wall's corner is kept";
  RunUntilIdle(*c, map);
  EXPECT_EQ(c->GetX(), 457);
  EXPECT_EQ(c->GetY(), 311);
  EXPECT_EQ(reports, std::vector<int>{5});
}

TEST_F(Character, AStepIsSpeedTimesScaleTimesTimeAndALongStepStillArrives) {
  LoadLocation(SolidImage(800, 600, kCharacterFloor));
  WriteCharacter("Tevo");
  auto c = MakeCharacter("Tevo", 105, 305);
  c->SetScale(0.5f);
  ASSERT_TRUE(c->StartWalkTo(605, 305));
  EXPECT_EQ(c->GetWaypoints().size(), 2u) << "open floor: straight";
  c->Update(0.02f, 10); // the walk starts
  EXPECT_FLOAT_EQ(c->GetPositionX(), 107.0f);
  // A scale of 3 makes 12 px steps at 0.02 s, longer than a cell: the walk still ends.
  c->SetScale(3.0f);
  ASSERT_TRUE(c->StartWalkTo(205, 555));
  c->GoToXY(205, 555, 2);
  RunUntilIdle(*c, SolidImage(800, 600, kCharacterFloor), 0.02f, 400);
  EXPECT_EQ(c->GetX(), 205);
  EXPECT_EQ(c->GetY(), 555);
  EXPECT_EQ(reports, std::vector<int>{2});
}

TEST_F(Character, AHiddenCharacterIsNotWaitedFor) {
  LoadLocation(SolidImage(800, 600, kCharacterFloor));
  WriteCharacter("Tevo");
  auto c = MakeCharacter("Tevo", 400, 300);
  c->SetVisible(false);
  EXPECT_TRUE(c->GetOccupiedCells().empty());
  c->GoToXY(100, 100, 1);
  c->PlayAnimation({"wave", "", 0, "", "", SClipReport::To(2), false});
  c->TurnTo(3, SClipReport::To(3));
  EXPECT_EQ(reports, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(c->GetX(), 400);
}

TEST_F(Character, AnUnreachableClipWalkIsLoggedAndReportedAtOnce) {
  SImageRGBA map = SolidImage(800, 600, kCharacterFloor);
  FillRect(map, 500, 0, 20, 600, kCharacterWall);
  LoadLocation(map);
  WriteCharacter("Tevo");
  auto c = MakeCharacter("Tevo", 100, 300);
  vt::test::LogCapture log;
  c->GoToHotpoint(nullptr, SClipReport::To(1));
  reports.clear();
  c->GoToXY(700, 300, 4);
  EXPECT_TRUE(log.Contains("Ureachable point, skiping action"));
  EXPECT_EQ(reports, std::vector<int>{4});
  for (int i = 0; i < 5; ++i) c->Update(0.02f, 10);
  EXPECT_EQ(reports, std::vector<int>{4}) << "reported once";
}

std::set<std::pair<int, int>> CellsOf(const CAnimatedObject& c, int rows) {
  std::set<std::pair<int, int>> cells;
  for (int cell : c.GetOccupiedCells()) cells.insert({cell / rows, cell % rows});
  return cells;
}

// The edge case text says 5 x 3 cells at scale 0.5; its own rule (half width rounded up:
// ceil(5 x 0.5) = 3 columns each side) gives 7 x 3, which is what is built.
TEST_F(Character, BlocksAWindowOfCellsThatGrowsWithItsScale) {
  LoadLocation(SolidImage(800, 600, kCharacterFloor));
  WriteCharacter("Tevo");
  auto c = MakeCharacter("Tevo", 405, 305);
  const struct {
    float scale;
    int columns, rows;
  } cases[] = {{1.0f, 11, 3}, {0.5f, 7, 3}, {0.2f, 3, 3}, {1.5f, 17, 5}};
  for (const auto& k : cases) {
    c->SetScale(k.scale);
    c->OccupyCells(true);
    const auto cells = CellsOf(*c, location.GetGridRows());
    EXPECT_EQ(int(cells.size()), k.columns * k.rows) << "scale " << k.scale;
    EXPECT_EQ(cells.begin()->first, 40 - k.columns / 2);
    for (int cell : c->GetOccupiedCells()) EXPECT_EQ(location.WalkGrid()[size_t(cell)], 0);
  }
  c->ReleaseCells();
  for (uint8_t cell : location.WalkGrid()) ASSERT_NE(cell, 0) << "released cells open again";
  EXPECT_TRUE(g_OccupiedCells.empty());
}

TEST_F(Character, OverlappingWindowsRecordACellOnceAndReleasingNeverOpensAWall) {
  SImageRGBA map = SolidImage(800, 600, kCharacterFloor);
  FillRect(map, 400, 300, 10, 10, kCharacterWall); // cell (40, 30)
  LoadLocation(map);
  WriteCharacter("Tevo");
  WriteCharacter("Bramsel");
  auto tevo = MakeCharacter("Tevo", 405, 305);
  auto bramsel = MakeCharacter("Bramsel", 445, 305);
  EXPECT_EQ(tevo->GetOccupiedCells().size(), 11u * 3u - 1u) << "the wall is not recorded";
  EXPECT_EQ(bramsel->GetOccupiedCells().size(), 11u * 3u - 7u * 3u) << "only what Tevo left";
  std::set<int> all(g_OccupiedCells.begin(), g_OccupiedCells.end());
  EXPECT_EQ(all.size(), g_OccupiedCells.size());
  tevo->ReleaseCells();
  EXPECT_EQ(location.WalkGrid()[size_t(40 * location.GetGridRows() + 30)], 0)
      << "the wall stays shut";
  for (int cell : bramsel->GetOccupiedCells()) EXPECT_EQ(location.WalkGrid()[size_t(cell)], 0);
}

TEST_F(Character, ScaleAndDepthFromTheMapsGreen) {
  SImageRGBA map = SolidImage(800, 600, kCharacterFloor);
  FillRect(map, 100, 100, 10, 10, {255, 1, 0, 255});
  FillRect(map, 200, 100, 10, 10, {255, 0, 0, 255});
  LoadLocation(map);
  CAnimatedObject c(&location);
  c.SetPosition(405, 305);
  EXPECT_FLOAT_EQ(c.GetScale(), 1.0f);
  EXPECT_EQ(c.GetDepth(), 255);
  c.SetPosition(105, 105);
  EXPECT_FLOAT_EQ(c.GetScale(), 101.0f / 355.0f);
  EXPECT_EQ(c.GetDepth(), 1);
  c.SetPosition(205, 105); // green 0: unchanged
  EXPECT_FLOAT_EQ(c.GetScale(), 101.0f / 355.0f);
  EXPECT_EQ(c.GetDepth(), 1);
  EXPECT_EQ(c.SetScale(-1.0f), 0.0f);
  EXPECT_EQ(c.SetScale(std::nanf("")), 0.0f);
  EXPECT_FLOAT_EQ(c.GetScale(), 101.0f / 355.0f);
}

TEST_F(Character, AnUnknownAnimationPlaysDefaultAndReportsOnceWithItsBalloon) {
  LoadLocation(SolidImage(800, 600, kCharacterFloor));
  WriteCharacter("Tevo");
  env.WriteFrames(env.root / "animations" / "default", "default", 3, 20, 40);
  vt::test::WriteFile(
      env.root / "animations/default/default.anf",
      "<Document><Animation name=\"default\" fps=\"12\" StartOffsetX=\"50\" StartOffsetY=\"100\" "
      "EndOffsetX=\"50\" EndOffsetY=\"100\" StartTop=\"20\" EndTop=\"30\" PopupX=\"40\" PopupY=\"10\" "
      "PopupDirection=\"0\"><Size Size=\"3\"/><Cycle frames=\"0\" repeat=\"1\"/><Cycle frames=\"2\" "
      "repeat=\"1\"/><Cycle frames=\"1\" repeat=\"1\"/></Animation></Document>");
  CFakeTalks talks;
  CRecordingNarrator narrator;
  auto c = MakeCharacter("Tevo", 300, 400);
  c->SetScale(0.5f);
  location.SetScrollX(0);
  vt::test::LogCapture log;
  c->PlayAnimation({"no_such_dance", "Hello", 0, "hello_voice", "", SClipReport::To(6), false});
  EXPECT_EQ(log.Count("Could not find animation \"no_such_dance\"!"), 1);
  ASSERT_NE(c->GetPlayedAnimation(), nullptr);
  for (int i = 0; i < 10; ++i) c->Update(0.1f, 10);
  ASSERT_FALSE(narrator.says.empty());
  EXPECT_EQ(narrator.says[0].text, "Hello");
  EXPECT_EQ(narrator.says[0].x, 300 - int((50 - 40) * 0.5f));
  EXPECT_EQ(narrator.says[0].y, 400 - int((100 - 10) * 0.5f));
  EXPECT_EQ(narrator.says[0].side, 1);
  EXPECT_TRUE(reports.empty()) << "held while the voice plays";
  talks.last->playing = false;
  for (int i = 0; i < 20; ++i) c->Update(0.1f, 10);
  EXPECT_EQ(reports, std::vector<int>{6});
  EXPECT_EQ(narrator.removed, std::vector<int>{1});
  EXPECT_FALSE(c->IsIdle()) << "the played animation shows until the clip ends";
  c->ResetToIdle();
  EXPECT_TRUE(c->IsIdle());
}

} // namespace
