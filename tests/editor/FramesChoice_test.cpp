// The frames-choice working list: counting a folder's frames, the list operations, and that
// only Confirm writes the cycle.

#include <gtest/gtest.h>

#include "../scene/SceneFixtures.h"
#include "editor/FramesChoice.h"
#include "scene/Animation.h"

using namespace vt::test::scene;

TEST(FramesChoice, CountStopsAtTheFirstMissingFile) {
  vt::test::ScratchDir dir;
  CSceneEnv env(false);
  env.WriteFrames(dir.Path() / "full", "walk", 12);
  env.WriteFrames(dir.Path() / "gap", "walk", 2);
  WritePng(dir.Path() / "gap" / "walk_04.png", SolidImage(2, 2, {1, 1, 1, 255}));
  vt::test::WriteFile(dir.Path() / "junk" / "walk_01.png", "not a picture");
  CFramesChoice choice;
  EXPECT_EQ(choice.CountFrames(dir.Path() / "full", "walk", "png"), 12);
  EXPECT_EQ(choice.CountFrames(dir.Path() / "gap", "walk", "png"), 2);
  EXPECT_EQ(choice.CountFrames(dir.Path() / "missing", "walk", "png"), 0);
  EXPECT_EQ(choice.CountFrames(dir.Path() / "junk", "walk", "png"), 1); // counted by name only
}

TEST(FramesChoice, FrameTexts) {
  const std::vector<std::pair<int, std::string>> cases{
      {0, "01"}, {8, "09"}, {9, "10"}, {99, "100"}};
  for (const auto& [frame, text] : cases) EXPECT_EQ(CFramesChoice::FrameText(frame), text);
}

TEST(FramesChoice, EditingOperations) {
  CCycle cycle;
  cycle.frames = {4, 5};
  CFramesChoice choice;
  choice.SetFrameCount(6);
  choice.Begin(&cycle);
  choice.Append({2, 2, 7, -1}); // the same entry twice; out-of-range entries skipped
  EXPECT_EQ(choice.Phase(), (std::vector<int>{4, 5, 2, 2}));
  EXPECT_EQ(choice.MoveUp(0), 0);   // first stays
  EXPECT_EQ(choice.MoveDown(3), 3); // last stays
  EXPECT_EQ(choice.MoveUp(2), 1);
  EXPECT_EQ(choice.Phase(), (std::vector<int>{4, 2, 5, 2}));
  EXPECT_EQ(choice.MoveDown(1), 2);
  choice.Remove({0, 3, 3, 9});
  EXPECT_EQ(choice.Phase(), (std::vector<int>{5, 2}));
  EXPECT_EQ(cycle.frames, (std::vector<int>{4, 5})); // not yet confirmed: "Cancel" keeps it
  choice.Confirm();
  EXPECT_EQ(cycle.frames, (std::vector<int>{5, 2}));
  choice.Empty();
  choice.Confirm();
  EXPECT_TRUE(cycle.frames.empty());
}
