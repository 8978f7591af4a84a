#include <gtest/gtest.h>

#include "app/FrameRules.h"

TEST(HoverLabel, StaysOnePixelInsideThePicture) {
  struct Row {
    float x, y, width, height, left, top;
  };
  const Row rows[] = {
      {400, 300, 100, 16, 350, 300}, // centred under the cursor
      {10, 300, 100, 16, 1, 300},    // left edge
      {795, 300, 100, 16, 699, 300}, // right edge: ends one pixel left of x = 800
      {400, 0, 100, 16, 350, 1},     // top
      {400, 590, 100, 16, 350, 583}, // bottom: font height plus one above 600
      {400, 584, 100, 16, 350, 583}, // exactly touching counts as over
  };
  for (const Row& row : rows) {
    const SLabelPlace place = PlaceHoverLabel(row.x, row.y, row.width, row.height);
    EXPECT_FLOAT_EQ(place.left, row.left) << row.x << "," << row.y;
    EXPECT_FLOAT_EQ(place.top, row.top) << row.x << "," << row.y;
  }
}

TEST(LocationSteps, SplitsAFrameIntoBoundedSteps) {
  const std::vector<float> steps = LocationSteps(0.1f);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_FLOAT_EQ(steps[0], 0.042f);
  EXPECT_FLOAT_EQ(steps[1], 0.042f);
  EXPECT_NEAR(steps[2], 0.016f, 1e-6);
  EXPECT_TRUE(LocationSteps(0.0f).empty());
  EXPECT_TRUE(LocationSteps(-1.0f).empty());
  EXPECT_EQ(LocationSteps(0.042f).size(), 1u);
  EXPECT_EQ(LocationSteps(0.09f, 0.03f).size(), 3u);
  // A frame after a stall of minutes is bounded rather than replayed step by step.
  EXPECT_EQ(LocationSteps(600.0f).size(), 240u);
}
