// The logic map read from a real picture and the walk grid built from its red channel:
// cells by their centre pixel, the look-ups near the edges, switching maps, free cells.

#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "scene/Location.h"

using namespace vt::test::scene;

namespace {

const Rgba kWalk{255, 200, 7, 255}; // red 255 walkable, green 200 scale, blue 7 surface
const Rgba kLogicWall{0, 0, 0, 255};

class LogicMap : public ::testing::Test {
protected:
  // A location w x h whose map is all kWalk unless the test draws on it.
  void Load(int w, int h, const SImageRGBA& map) {
    folder = env.WriteLocation("ACT", "room", SolidImage(w, h, {10, 20, 30, 255}), map);
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
  }
  CSceneEnv env;
  CLocation location;
  stdfs::path folder;
};

} // namespace

TEST_F(LogicMap, GridCellsFollowTheirCentrePixel) {
  SImageRGBA map = SolidImage(805, 600, kWalk);
  FillRect(map, 25, 35, 1, 1, {254, 200, 7, 255}); // the centre of cell (2, 3)
  FillRect(map, 40, 40, 10, 10, kLogicWall);
  FillRect(map, 45, 45, 1, 1, kWalk); // cell (4, 4): a wall with a walkable centre
  Load(805, 600, map);
  EXPECT_EQ(location.GetGridColumns(), 81);
  EXPECT_EQ(location.GetGridRows(), 60);
  EXPECT_EQ(location.GetCellSize(), 10);
  EXPECT_EQ(location.IsWalkable(25, 35, 10), 0);
  EXPECT_EQ(location.IsWalkable(21, 31, 10), 0); // the same cell
  EXPECT_EQ(location.IsWalkable(41, 49, 10), 1);
  EXPECT_EQ(location.IsWalkable(15, 35, 10), 1);
  // The last column's centre (x = 805) lies outside the location: never walkable.
  for (int row = 0; row < 60; ++row) EXPECT_EQ(location.WalkGrid()[size_t(80 * 60 + row)], 0);
  EXPECT_EQ(location.IsWalkable(805, 10, 10), 0);
  EXPECT_EQ(location.IsWalkable(-1, 10, 10), 0);
  EXPECT_EQ(location.GetCellIndex(25, 35, 10), 2 * 60 + 3);
}

TEST_F(LogicMap, LookUpsNearTheEdges) {
  SImageRGBA map = SolidImage(800, 600, kWalk);
  FillRect(map, 799, 10, 1, 1, {255, 77, 3, 255});
  Load(800, 600, map);
  EXPECT_TRUE(location.IsWalkablePixel(799, 10));
  EXPECT_FALSE(location.IsWalkablePixel(800, 10));
  EXPECT_EQ(location.GetScaleValue(805, 10), 77); // less than 10 beyond: the edge pixel
  EXPECT_EQ(location.GetScaleValue(810, 10), -1);
  EXPECT_EQ(location.GetScaleValue(-1, 10), -1);
  EXPECT_EQ(location.GetScaleValue(100, 100), 200);
  EXPECT_EQ(location.GetSurfaceValue(799, 10), 3);
  EXPECT_EQ(location.GetSurfaceValue(800, 10), -1);
  EXPECT_EQ(location.GetLogicMapFile(), "map.png");
}

TEST_F(LogicMap, AMapWithoutAlphaIsStillFourBytesAPixel) {
  // A 24-bit JPEG map of 16 x 8: red on the left half, blue on the right.
  const std::string jpeg = vt::test::ReadFile(vt::test::DataPath("gfx/red_blue_16x8.jpg"));
  folder = env.WriteLocation("ACT", "tiny", SolidImage(16, 8, {1, 2, 3, 255}),
                             SolidImage(16, 8, kLogicWall));
  vt::test::WriteFile(folder / "map.png", jpeg);
  location.SetDevice(env.device.get(), env.sprite.get());
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "tiny"), 0);
  ASSERT_TRUE(location.HasLogicMap());
  EXPECT_EQ(location.GetLogicMapPixels().size(), size_t(16 * 8 * 4));
  EXPECT_GT(location.GetSurfaceValue(12, 4), 200); // blue, read from the blue byte
  EXPECT_LT(location.GetSurfaceValue(2, 4), 60);
  // Narrower than the screen: the view never scrolls, and never to a negative scroll.
  EXPECT_EQ(location.SetScrollX(50), 0);
  EXPECT_EQ(location.SetScrollX(-3), 0);
}

TEST_F(LogicMap, AFailedSwitchKeepsTheOldMapAndRebuildsTheGrid) {
  SImageRGBA map = SolidImage(800, 600, kWalk);
  Load(800, 600, map);
  int before = 0, after = 0;
  location.beforeWalkGridRebuild = [&] { ++before; };
  location.afterWalkGridRebuild = [&] { ++after; };
  location.WalkGrid()[5] = 0; // a character's block
  WritePng(folder / "small.png", SolidImage(400, 600, kLogicWall));
  vt::test::LogCapture log;
  EXPECT_LT(location.SetTechMap("small.png"), 0);
  EXPECT_TRUE(log.Contains("small.png"));
  EXPECT_LT(location.SetTechMap("nothing.png"), 0);
  EXPECT_EQ(location.GetLogicMapFile(), "map.png");
  EXPECT_TRUE(location.IsWalkablePixel(100, 100));
  EXPECT_EQ(location.WalkGrid()[5], 1); // rebuilt from the old pixels
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 2);

  SImageRGBA other = SolidImage(800, 600, kLogicWall);
  FillRect(other, 0, 0, 100, 600, kWalk);
  WritePng(folder / "other.png", other);
  EXPECT_EQ(location.SetTechMap("other.png"), 0);
  EXPECT_EQ(location.GetLogicMapFile(), "other.png");
  EXPECT_EQ(location.IsWalkable(50, 50, 10), 1);
  EXPECT_EQ(location.IsWalkable(150, 50, 10), 0);
}

TEST_F(LogicMap, FreeCellSearchTestsACrossOfCells) {
  // Only one walkable cell, then each in turn: which offsets from the point's cell are found?
  const int cx = 20, cy = 20, r = 4;
  std::vector<std::pair<int, int>> found;
  Load(800, 600, SolidImage(800, 600, kLogicWall));
  for (int dc = -6; dc <= 8; ++dc)
    for (int dr = -6; dr <= 8; ++dr) {
      std::fill(location.WalkGrid().begin(), location.WalkGrid().end(), 0);
      location.WalkGrid()[size_t((cx + dc) * location.GetGridRows() + (cy + dr))] = 1;
      int x = -1, y = -1;
      if (location.FindFreeCellNear(&x, &y, cx * 10 + 3, cy * 10 + 3, r)) {
        found.push_back({dc, dr});
        EXPECT_EQ(x, (cx + dc) * 10 + 5);
        EXPECT_EQ(y, (cy + dr) * 10 + 5);
      }
    }
  for (auto [dc, dr] : found) {
    EXPECT_TRUE(dc == -4 || dc == 0 || dr == -4 || dr == 0) << dc << "," << dr;
    EXPECT_TRUE(dc >= -4 && dc <= 6 && dr >= -4 && dr <= 6) << dc << "," << dr;
  }
  EXPECT_EQ(found.size(), size_t(11 + 11 + 11 + 11 - 4));
  int x = 7, y = 7;
  std::fill(location.WalkGrid().begin(), location.WalkGrid().end(), 0);
  EXPECT_EQ(location.FindFreeCellNear(&x, &y, 5, 5, 4), 0);
  EXPECT_EQ(x, 7);
}
