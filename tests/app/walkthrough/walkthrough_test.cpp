// The sample game played through the real program (scene, screens, sound mixed a frame at a
// time) from its menu to the credits, in three parts so each stays short: the quay from the
// menu's "new game", then the lighthouse and then act 1, each starting from the save the part
// before it made (approved, so it is the same save every run). Each part's trace is compared
// with its approved one, and what must hold whatever the trace says is checked: every request
// reported once within its clip, walks ending on their destinations, no step into a wall, the
// story's triggers, the game's end and the credits on screen. Pictures of the checkpoints go
// to the test output's "walkthrough" folder.
//
// VT_UPDATE_APPROVED=1 rewrites the traces and saves; run this program's tests in order (the
// parts after the first start from the saves the one before approved). A part gives the same
// trace alone or after the others in one process.

#include <gtest/gtest.h>

#include <algorithm>

#include "TestPictures.h"
#include "WalkthroughSupport.h"
#include "platform/image/PngDecoder.h"

namespace {

using namespace vt::test::walkthrough;

using vt::test::DifferentShare;

SImageRGBA ReadDumpedPicture(const std::string& name) {
  return vt::test::ReadPngFile(DumpFolder() / (name + ".png"));
}

double MeanCheckpointBrightness(const SImageRGBA& image) {
  double sum = 0;
  for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
    sum += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
  return image.Empty() ? 0.0 : sum / (3.0 * image.width * image.height);
}

bool Started(const SPlay& play, const std::string& clip) {
  return std::find(play.clips.begin(), play.clips.end(), clip) != play.clips.end();
}

TEST(Walkthrough, TheQuayFromTheMenusNewGame) {
  CPlay run;
  const SPlay play = run.Run("quay.script");
  EXPECT_TRUE(play.scriptOk) << play.trace;
  ExpectSoundPlay(play);
  EXPECT_GT(play.counts.requests, 30);
  EXPECT_GT(play.counts.walks, 10);
  for (const char* name : {"notice_read", "coin_found", "gull_fed", "key", "market_visited"})
    EXPECT_TRUE(TriggerSet(play, name)) << name;
  EXPECT_FALSE(TriggerSet(play, "hidemap"));
  EXPECT_FALSE(TriggerSet(play, "fish")) << "the fish was used up";
  for (const char* clip : {"CL_QUAY_INTRO", "GULL_FEED", "BOAT_LOOK"})
    EXPECT_TRUE(Started(play, clip)) << clip;
  // The quay at the start and the market: two different locations drawn, not black.
  const SImageRGBA quay = ReadDumpedPicture("quay"), market = ReadDumpedPicture("market");
  EXPECT_GT(MeanCheckpointBrightness(quay), 40.0);
  EXPECT_GT(DifferentShare(quay, market), 0.5);
  ExpectApprovedSave(play, run, "after_quay");
  ExpectApprovedTrace(play, "quay.trace");
}

TEST(Walkthrough, TheLighthouseIntoActOneFromTheQuaysSave) {
  CPlay run;
  const SPlay play = run.Run("lighthouse.script", "after_quay");
  EXPECT_TRUE(play.scriptOk) << play.trace;
  ExpectSoundPlay(play);
  for (const char* name : {"crate_moved", "wick_taken", "door_open", "lamp_lit"})
    EXPECT_TRUE(TriggerSet(play, name)) << name;
  EXPECT_FALSE(TriggerSet(play, "soaked_wick")) << "the wick went into the lamp";
  for (const char* clip : {"CRATE_PUSH", "LAMP_LIGHT"}) EXPECT_TRUE(Started(play, clip)) << clip;
  EXPECT_GT(DifferentShare(ReadDumpedPicture("lamp_room"), ReadDumpedPicture("ferry_deck")), 0.5);
  ExpectApprovedSave(play, run, "after_lighthouse");
  ExpectApprovedTrace(play, "lighthouse.trace");
}

TEST(Walkthrough, ActOneToTheCreditsFromTheLighthousesSave) {
  CPlay run;
  const SPlay play = run.Run("ferry.script", "after_lighthouse");
  EXPECT_TRUE(play.scriptOk) << play.trace;
  ExpectSoundPlay(play);
  EXPECT_TRUE(play.ended) << "the game did not reach its end";
  EXPECT_TRUE(play.credits) << "the credits did not show";
  for (const char* name : {"endgame", "Koniec", "captain_awake", "bell_roped"})
    EXPECT_TRUE(TriggerSet(play, name)) << name;
  EXPECT_TRUE(Started(play, "WHEEL_SAIL"));
  // The sail was skipped with Space; the closing lines are the arrival's own, and are heard.
  EXPECT_TRUE(Started(play, "CL_HOME"));
  EXPECT_NE(play.trace.find("done Bramsel plays Bramsel_talk_G voice akt1_home_02"),
            std::string::npos);
  // The credits cover the last location (its picture taken by this part, so that the parts
  // may run in any order or at once).
  const SImageRGBA credits = ReadDumpedPicture("credits");
  EXPECT_GT(MeanCheckpointBrightness(credits), 10.0);
  EXPECT_GT(DifferentShare(credits, ReadDumpedPicture("deck")), 0.5);
  ExpectApprovedTrace(play, "ferry.trace");
}

} // namespace
