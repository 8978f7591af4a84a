// Characters over bad input, one table row per case: character folders missing, empty, short
// of a direction or of the turn, or with frame counts that differ between directions; a
// logic map with no walkable cell, characters placed on unwalkable cells, walks to ground
// that cannot be reached. Never a crash or a hang: a failed load is logged naming the folder
// and leaves no character behind; every walk asked for reports exactly once.

#include <gtest/gtest.h>

#include <functional>

#include "CharacterScene.h"
#include "SceneFixtures.h"
#include "TestSupport.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneReports.h"
#include "scene/ScreenFader.h"

using namespace vt::test::scene;

namespace {

class CharacterBadInput : public ::testing::Test {
public:
  void SetUp() override { BeginCharacterScene(reports); }
  void TearDown() override { EndCharacterScene(); }
  // Walk folders of `frames(k)` frames for direction k (0 for an empty folder, -1 for none),
  // and the turn when `turn` is set.
  void WriteCharacter(const std::string& name, const std::function<int(int)>& frames, bool turn) {
    for (int k = 0; k < 8; ++k) {
      const std::string base = name + "_chodzi_" + char('A' + k);
      if (frames(k) < 0) continue;
      stdfs::create_directories(env.root / "animations" / base);
      env.WriteFrames(env.root / "animations" / base, base, frames(k), 20, 40);
    }
    if (turn)
      env.WriteFrames(env.root / "animations" / (name + "_obrot"), name + "_obrot", 16, 20, 40);
  }
  void Load(const SImageRGBA& map) {
    const stdfs::path folder =
        env.WriteLocation("ACT", "room", SolidImage(map.width, map.height, {10, 20, 30, 255}), map);
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
  }
  // Location steps until the character stands idle with `count` reports in, at most 30 s.
  void RunUntilReported(CAnimatedObject* c, size_t count) {
    for (float t = 0; t < 30.0f && !(reports.size() >= count && !c->IsWalking() && c->IsIdle());
         t += 0.02f)
      location.Update(0.02f);
    for (int i = 0; i < 5; ++i) location.Update(0.02f); // nothing more may come
  }
  CSceneEnv env;
  CLocation location;
  std::vector<int> reports;
};

TEST_F(CharacterBadInput, CharacterFolders) {
  const struct {
    const char* name;
    std::function<int(int)> frames;
    bool turn;
    bool loads;
    const char* logged; // the folder named by the log line of a failed load
  } cases[] = {
      {"Gone", [](int) { return -1; }, false, false, "Gone_chodzi_A"},
      {"Hollow", [](int) { return 0; }, true, false, "Hollow_chodzi_A"},
      {"Lame", [](int k) { return k == 5 ? -1 : 3; }, true, false, "Lame_chodzi_F"},
      {"Stiff", [](int) { return 3; }, false, false, "Stiff_obrot"},
      {"Uneven", [](int k) { return 1 + k; }, true, true, ""},
  };
  Load(SolidImage(800, 600, kFloor));
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    WriteCharacter(k.name, k.frames, k.turn);
    vt::test::LogCapture log;
    const int before = location.GetCharacterCount();
    EXPECT_EQ(location.AddCharacter(k.name, 10, 4, 0, 0) >= 0, k.loads);
    EXPECT_EQ(location.GetCharacterCount(), before + (k.loads ? 1 : 0));
    EXPECT_EQ(g_Characters.size(), size_t(location.GetCharacterCount()))
        << "no pointer left behind";
    if (*k.logged) EXPECT_TRUE(log.Contains(k.logged)) << "the log names the folder";
    if (!k.loads) continue;
    // Walking every way, each direction's own frame count.
    CAnimatedObject* c = location.GetCharacter(location.GetCharacterCount() - 1);
    c->SetPosition(400, 300);
    const int targets[8][2] = {{400, 420}, {480, 380}, {520, 300}, {480, 220},
                               {400, 180}, {320, 220}, {280, 300}, {320, 380}};
    for (int t = 0; t < 8; ++t) {
      reports.clear();
      c->GoToXY(targets[t][0], targets[t][1], 10 + t);
      RunUntilReported(c, 1);
      EXPECT_EQ(reports, std::vector<int>{10 + t});
      EXPECT_EQ(std::make_pair(c->GetX(), c->GetY()), std::make_pair(targets[t][0], targets[t][1]));
      EXPECT_NE(c->GetCurrentTexture(), nullptr);
    }
  }
}

TEST_F(CharacterBadInput, MapsAndPlaces) {
  const struct {
    const char* name;
    std::function<void(SImageRGBA&)> draw; // on a floor of 800 x 600
    int fromX, fromY, toX, toY;
    bool arrives; // else the walk is reported without a step
  } cases[] = {
      {"no walkable cell", [](SImageRGBA& m) { FillRect(m, 0, 0, 800, 600, kWall); }, 400, 300, 500,
       300, false},
      {"standing on a wall cell beside ground",
       [](SImageRGBA& m) { FillRect(m, 400, 300, 10, 10, kWall); }, 405, 305, 600, 305, true},
      {"standing inside a wall", [](SImageRGBA& m) { FillRect(m, 300, 200, 200, 200, kWall); }, 400,
       300, 600, 300, false},
      {"a target in a wall", [](SImageRGBA& m) { FillRect(m, 550, 250, 100, 100, kWall); }, 300,
       300, 600, 300, false},
      {"a target walled in",
       [](SImageRGBA& m) {
         FillRect(m, 540, 240, 120, 120, kWall);
         FillRect(m, 580, 280, 40, 40, kFloor);
       },
       300, 300, 600, 300, false},
  };
  WriteCharacter(
      "Tevo", [](int) { return 2; }, true);
  int row = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh location and character per row.
    g_Characters.clear();
    g_OccupiedCells.clear();
    reports.clear();
    SImageRGBA map = SolidImage(800, 600, kFloor);
    k.draw(map);
    const std::string name = "room" + std::to_string(row++);
    const stdfs::path folder =
        env.WriteLocation("ACT", name, SolidImage(800, 600, {10, 20, 30, 255}), map);
    CLocation rowLocation;
    rowLocation.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(rowLocation.LoadFromFolder(folder.string(), name), 0);
    ASSERT_EQ(rowLocation.AddCharacter("Tevo", 10, 4, 0, 0), 0);
    CAnimatedObject* c = rowLocation.GetCharacter(0);
    c->SetPosition(k.fromX, k.fromY);
    c->GoToXY(k.toX, k.toY, 7);
    int steps = 0;
    for (; steps < 1500 && !(reports.size() == 1 && !c->IsWalking()); ++steps)
      rowLocation.Update(0.02f);
    for (int i = 0; i < 5; ++i) rowLocation.Update(0.02f);
    EXPECT_EQ(reports, std::vector<int>{7}) << "reported once";
    if (k.arrives) {
      EXPECT_EQ(std::make_pair(c->GetX(), c->GetY()), std::make_pair(k.toX, k.toY));
    } else {
      EXPECT_LE(steps, 2) << "reported at once";
      EXPECT_EQ(std::make_pair(c->GetX(), c->GetY()), std::make_pair(k.fromX, k.fromY))
          << "not a step taken";
    }
  }
}

} // namespace
