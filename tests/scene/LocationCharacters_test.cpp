// The location's characters: adding them (a second name in other letters, a failed load),
// the list every character consults, directions by name, the view and the distances, the
// step that lets the second character follow the first, a new technical map that keeps its
// walls, and a static picture reported when its time runs out.

#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "CharacterScene.h"
#include "SceneFixtures.h"
#include "foundation/GlobalPaths.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneReports.h"
#include "scene/ScreenFader.h"

using namespace vt::test::scene;

namespace {

// Each test loads one room with a technical map of its own choice, adds characters to it and moves
// time on through Update. The characters are also listed in the global g_Characters, so the world
// has to be released after every test.
class LocationCharacters : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    RecordClipReports(reports);
    WriteWalkingCharacters(env);
  }
  // The hook goes first, while the vector it fills still exists.
  void TearDown() override {
    SetClipReportHook({});
    vt::test::ReleaseWorld();
  }
  // The default width of 1600 is twice the 800-pixel view, which leaves a scroll range of 0 to
  // 800. The maps passed in have the same size as the picture.
  void Load(const SImageRGBA& map, int width = 1600) {
    const stdfs::path folder =
        env.WriteLocation("ACT", "room", SolidImage(width, 600, {10, 20, 30, 255}), map);
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
  }
  CSceneEnv env;
  CLocation location;
  std::vector<int> reports;
};

TEST_F(LocationCharacters, AddsEachNameOnceAndDropsAFailedLoadWithoutALeftoverPointer) {
  Load(SolidImage(1600, 600, kFloor));
  EXPECT_EQ(location.AddCharacter("Tevo", 10, 4, 0, 0), 0);
  // Names are compared without regard to case, so "TEVO" is refused as a second "Tevo".
  EXPECT_LT(location.AddCharacter("TEVO", 10, 4, 0, 0), 0);
  EXPECT_LT(location.AddCharacter("Ghost", 10, 4, 0, 0), 0); // no folders
  // Neither the refused name nor the failed load may leave an entry in the global list, since
  // every character consults it and would follow a pointer to a destroyed one.
  ASSERT_EQ(g_Characters.size(), 1u);
  EXPECT_EQ(g_Characters[0], location.GetCharacter(0));
  EXPECT_EQ(location.AddCharacter("Bramsel", 10, 4, 0, 0), 0);
  ASSERT_EQ(location.GetCharacterCount(), 2);
  EXPECT_EQ(g_Characters.size(), 2u);
  EXPECT_EQ(location.GetCharacter(1)->speed, 200.0f);
  EXPECT_EQ(location.GetCharacter(2), nullptr);
  EXPECT_EQ(location.GetCharacter(-1), nullptr);
  // The 7 is a marker: a successful lookup overwrites it with the character's index, and a failed
  // one leaves it alone.
  int index = 7;
  location.GetCharacter(1)->TurnTo(3, SClipReport::None());
  // A turn takes time, so 1.5 s are passed to this character alone before its direction is read.
  for (int i = 0; i < 30; ++i) location.GetCharacter(1)->Update(0.05f, 10);
  EXPECT_EQ(location.GetCharacterDirection("bramsel", &index), 3);
  EXPECT_EQ(index, 1);
  vt::test::LogCapture log;
  index = 7;
  EXPECT_EQ(location.GetCharacterDirection("Nobody", &index), 0);
  EXPECT_EQ(index, 7);
  EXPECT_TRUE(log.Contains("Can't find character Nobody"));
}

TEST_F(LocationCharacters, TheViewFollowsTheFirstCharacterWithinTheEdgeMargin) {
  Load(SolidImage(1600, 600, kFloor));
  ASSERT_EQ(location.AddCharacter("Tevo", 10, 4, 0, 0), 0);
  location.edgeMargin = 100;
  CAnimatedObject* tevo = location.GetCharacter(0);
  // With a margin of 100 the character may stand at screen x 100 to 700 without moving the view.
  // At scroll 0, x 701 is one pixel over and scrolls by 1; at scroll 500, x 598 is two short and
  // gives 498. The results are then limited to 0 to 800, as for x 1590, which would need 890.
  const struct {
    int scroll, x, expected;
  } cases[] = {{0, 99, 0},      {0, 700, 0},     {0, 701, 1}, {0, 1590, 800},
               {500, 600, 500}, {500, 598, 498}, {500, 50, 0}};
  for (const auto& k : cases) {
    // The new scroll is worked out from the current one, so both the view and the position are set
    // afresh for each row.
    location.SetScrollX(k.scroll);
    tevo->SetPosition(k.x, 300);
    location.FollowCharacter();
    EXPECT_EQ(location.GetScrollX(), k.expected) << "scroll " << k.scroll << ", x " << k.x;
    EXPECT_EQ(CGlobalPaths::GetInstance()->GetScrollX(), k.expected);
  }
}

TEST_F(LocationCharacters, DistancesAndTheSecondCharacterFollowingBeyond300Pixels) {
  Load(SolidImage(1600, 600, kFloor));
  ASSERT_EQ(location.AddCharacter("Tevo", 10, 4, 0, 0), 0);
  ASSERT_EQ(location.AddCharacter("Bramsel", 10, 4, 0, 0), 0);
  CAnimatedObject* tevo = location.GetCharacter(0);
  CAnimatedObject* bramsel = location.GetCharacter(1);
  location.clickDistance = 50;
  tevo->SetPosition(400, 300);
  // The limit itself counts as far: 50 pixels is far and 49 is not. An index without a character
  // is never far, and its squared distance is -1, a value no real distance can have.
  EXPECT_TRUE(location.IsFarFromCharacter(450, 300, 0));
  EXPECT_FALSE(location.IsFarFromCharacter(449, 300, 0));
  EXPECT_FALSE(location.IsFarFromCharacter(0, 0, 5));
  EXPECT_EQ(location.CharacterDistanceSq(0, 3), -1);
  bramsel->SetPosition(700, 300);
  // Distances stay squared, so the 300-pixel limit is 300 x 300 = 90000. The follow starts only
  // above it: 301 pixels give 90601.
  EXPECT_EQ(location.CharacterDistanceSq(0, 1), 90000);
  location.Update(0.02f);
  EXPECT_FALSE(bramsel->IsWalking()) << "300 pixels apart: no follow";
  bramsel->SetPosition(701, 300);
  location.Update(0.02f);
  EXPECT_TRUE(bramsel->IsWalking()) << "301 pixels apart: follows";
  // The cap of 400 steps, 8 s of game time, ends the loop even if the character never stops.
  for (int i = 0; i < 400 && bramsel->IsWalking(); ++i) location.Update(0.02f);
  EXPECT_LE(location.CharacterDistanceSq(0, 1), 90000);
}

TEST_F(LocationCharacters, ANewTechnicalMapKeepsItsWallsWhereACharacterStood) {
  Load(SolidImage(1600, 600, kFloor));
  SImageRGBA walled = SolidImage(1600, 600, kFloor);
  // The wall covers x 390 to 419 and y 290 to 319, so the character placed at (405, 305) stands
  // inside it when the new map arrives.
  FillRect(walled, 390, 290, 30, 30, kWall);
  WritePng(env.root / "locations/ACT/room/walled.png", walled);
  ASSERT_EQ(location.AddCharacter("Tevo", 10, 4, 0, 0), 0);
  CAnimatedObject* tevo = location.GetCharacter(0);
  tevo->SetPosition(405, 305);
  // The map is named relative to the location's folder, where the picture was written above. The
  // grid changes under a standing character, whose held cells must not be freed as floor when it
  // leaves.
  ASSERT_GE(location.SetTechMap("walled.png"), 0);
  tevo->SetPosition(805, 305); // walks away: releases what it held on the new grid
  EXPECT_EQ(location.IsWalkable(405, 305, 10), 0) << "a wall of the new map stays a wall";
  EXPECT_EQ(location.IsWalkable(395, 295, 10), 0);
}

TEST_F(LocationCharacters, AStaticPictureIsReportedOnceItsTimeRunsOut) {
  Load(SolidImage(1600, 600, kFloor));
  WritePng(env.root / "static/pic.png", SolidImage(800, 600, {1, 2, 3, 255}));
  // The 0.1 s is the display time and 12 the number reported at its end. As floats, 0.05 is
  // exactly half of 0.1, so the two steps below leave precisely zero.
  ASSERT_GE(location.ShowStaticPicture("pic.png", 0.1f, 12), 0);
  location.Update(0.05f);
  location.Update(0.05f); // exactly 0 left: not yet
  EXPECT_TRUE(reports.empty());
  location.Update(0.01f);
  EXPECT_EQ(reports, std::vector<int>{12});
  // Time goes on after the report, and the finished picture must not send it a second time.
  location.Update(0.05f);
  EXPECT_EQ(reports, std::vector<int>{12});
}

} // namespace
