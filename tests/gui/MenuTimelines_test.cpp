// The user menu's flash and drifting images, and the credits' scroll and cross-fade, driven
// by fixed frame times.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "gui/CreditsTimeline.h"
#include "gui/MenuAnimation.h"

namespace {

TEST(MenuFlash, ShowsPicturesTwoToCountOncePerPeriod) {
  // count 3, period 5 s, frame time 0.1 s, 0.05 s frames.
  CMenuFlash flash;
  flash.Configure(3, 5.0f, 0.1f);
  std::string seen;
  for (int frame = 1; frame <= 240; ++frame) {
    flash.Update(0.05f);
    seen += char('0' + flash.GetFrame());
  }
  // Idle for about 5 s, frame 1 for one update (the frame timer ran on while idle), frame 2
  // for 0.1 s, idle again; then the same from the next period.
  const size_t first = seen.find_first_not_of('0');
  ASSERT_NE(first, std::string::npos);
  EXPECT_NEAR(double(first + 1) * 0.05, 5.0, 0.051);
  EXPECT_EQ(seen.substr(first, 4), "1220");
  const size_t second = seen.find('1', first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NEAR(double(second - first) * 0.05, 5.0, 0.051);
  EXPECT_EQ(seen.find('3'), std::string::npos);
}

TEST(MenuFlash, WithNoPicturesTheFrameComesBackToIdle) {
  CMenuFlash flash;
  flash.Configure(0, 1.0f, 0.1f);
  for (int frame = 0; frame < 40; ++frame) flash.Update(0.05f);
  for (int frame = 0; frame < 5; ++frame) flash.Update(0.05f);
  EXPECT_LE(flash.GetFrame(), 1);
  flash.Update(std::numeric_limits<float>::quiet_NaN());
  EXPECT_LE(flash.GetFrame(), 1);
}

struct DriftRow {
  float x, width, speed;
  bool left;
  float dt, expected;
};

TEST(MenuImages, DriftAndWrap) {
  const DriftRow rows[] = {
      {100.0f, 50.0f, 10.0f, true, 1.0f, 90.0f},
      {-50.0f, 50.0f, 0.5f, true, 1.0f, 800.0f - 50.0f - 1.0f}, // below -width: wraps
      {-49.5f, 50.0f, 0.5f, true, 1.0f, -50.0f},                // exactly -width stays
      {799.0f, 50.0f, 1.0f, false, 1.0f, 0.0f},                 // reaches 800: wraps to 0
      {700.0f, 50.0f, 10.0f, false, 0.5f, 705.0f},
      {300.0f, 50.0f, 0.0f, false, 100.0f, 300.0f}, // speed 0 never moves
      {300.0f, 50.0f, std::numeric_limits<float>::infinity(), false, 1.0f, 300.0f},
  };
  for (const DriftRow& row : rows)
    EXPECT_FLOAT_EQ(DriftImage(row.x, row.width, row.speed, row.left, row.dt), row.expected)
        << row.x << " " << row.speed;
}

TEST(CreditsTimeline, DerivedTimesFromTheFile) {
  CCreditsTimeline timeline;
  timeline.Configure(30, 250, 5, 60.0f, 3, 2.0f);
  EXPECT_EQ(timeline.GetLineHeight(), 50);
  EXPECT_FLOAT_EQ(timeline.GetTimePerEntry(), 2.0f);
  EXPECT_FLOAT_EQ(timeline.GetPixelTime(), 0.04f);
  EXPECT_NEAR(timeline.GetTimePerImage(), 20.667f, 0.001f);
}

TEST(CreditsTimeline, OnePixelPerPixelTimeAndTheListRunsAgainAfterItsEnd) {
  CCreditsTimeline timeline;
  timeline.Configure(3, 40, 4, 3.0f, 1, 0.0f); // 10-pixel lines, 1 s per entry, 0.1 s per pixel
  timeline.Update(0.0f);                       // the first update after showing only starts
  int updates = 0;
  while (!timeline.IsFinished() && updates < 1000) {
    timeline.Update(0.1f);
    ++updates;
  }
  EXPECT_EQ(updates, 30); // 3 entries x 10 pixels
  timeline.Update(0.1f);  // finished lasts one update, then the list is back at the top
  EXPECT_FALSE(timeline.IsFinished());
  EXPECT_EQ(timeline.GetFirstLine(), 0);
  EXPECT_EQ(timeline.GetScrollOffset(), 0);

  // A frame slower than the pixel time still scrolls one pixel only.
  CCreditsTimeline slow;
  slow.Configure(3, 40, 4, 3.0f, 1, 0.0f);
  slow.Update(0.0f);
  slow.Update(1.0f);
  EXPECT_EQ(slow.GetScrollOffset(), 1);
}

TEST(CreditsTimeline, CrossFadeEveryTimePerImage) {
  CCreditsTimeline timeline;
  timeline.Configure(30, 250, 5, 60.0f, 3, 2.0f);
  timeline.Update(0.0f);
  const float dt = 0.01f;
  float t = 0.0f;
  // Before the first fade the current picture is opaque.
  while (t < 20.5f) timeline.Update(dt), t += dt;
  EXPECT_EQ(timeline.GetCurrentImage(), 0);
  EXPECT_EQ(timeline.GetFadeColour(), 0xFFFFFFFFu);
  while (!timeline.IsFading() && t < 21.0f) timeline.Update(dt), t += dt;
  ASSERT_TRUE(timeline.IsFading());
  EXPECT_NEAR(t, 20.67f, 0.02f);
  // Half-way through the fade the alpha is about half.
  for (int i = 0; i < 100; ++i) timeline.Update(dt);
  const int alpha = int(timeline.GetFadeColour() >> 24);
  EXPECT_NEAR(alpha, 128, 3);
  EXPECT_EQ(timeline.GetFadeColour() & 0x00FFFFFFu, 0x00FFFFFFu);
  for (int i = 0; i < 110; ++i) timeline.Update(dt);
  EXPECT_FALSE(timeline.IsFading());
  EXPECT_EQ(timeline.GetCurrentImage(), 1);
  EXPECT_EQ(timeline.GetNextImage(), 2);
  EXPECT_EQ(timeline.GetFadeColour(), 0xFFFFFFFFu);
}

struct BadCreditsRow {
  const char* what;
  int entries, height, lines;
  float time;
  int images;
  float fade;
};

TEST(CreditsTimeline, BadValuesNeitherDivideByZeroNorHang) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const BadCreditsRow rows[] = {
      {"no lines", 10, 200, 0, 10.0f, 2, 1.0f},
      {"negative lines", 10, 200, -3, 10.0f, 2, 1.0f},
      {"no pictures", 10, 200, 5, 10.0f, 0, 1.0f},
      {"no entries", 0, 200, 5, 10.0f, 2, 1.0f},
      {"area shorter than its lines", 10, 3, 5, 10.0f, 2, 1.0f},
      {"no time", 10, 200, 5, 0.0f, 2, 0.0f},
      {"NaN times", 10, 200, 5, nan, 2, nan},
      {"negative fade", 10, 200, 5, 10.0f, 2, -4.0f},
  };
  for (const BadCreditsRow& row : rows) {
    SCOPED_TRACE(row.what);
    CCreditsTimeline timeline;
    timeline.Configure(row.entries, row.height, row.lines, row.time, row.images, row.fade);
    EXPECT_GE(timeline.GetLineHeight(), 1);
    for (int i = 0; i < 2000; ++i) timeline.Update(0.016f);
    EXPECT_GE(timeline.GetCurrentImage(), 0);
    EXPECT_LT(timeline.GetCurrentImage(), row.images > 0 ? row.images : 1);
    EXPECT_LT(timeline.GetFirstLine(), row.entries > 0 ? row.entries : 1);
  }
}

} // namespace
