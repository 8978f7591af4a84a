// Saves and loads through the real program: every slot gives back the whole state it saved,
// across locations and acts, and the game plays on from a loaded save.

#include <gtest/gtest.h>

#include "WalkthroughSupport.h"

namespace {

using namespace vt::test::walkthrough;

TEST(WalkthroughSaves, EverySlotGivesBackTheWholeStateItSaved) {
  CPlay run;
  const SPlay play = run.Run("saves.script", {{1, "after_quay"}, {8, "after_lighthouse"}});
  EXPECT_TRUE(play.scriptOk) << play.trace;
  EXPECT_EQ(play.comparedLoads, 6);
  ExpectSoundPlay(play);
  for (int slot = 2; slot <= 6; ++slot)
    EXPECT_TRUE(stdfs::exists(stdfs::path(play.saveFolder) / (std::to_string(slot) + ".sav")))
        << slot;
  EXPECT_TRUE(TriggerSet(play, "rope")) << "the game went on from a loaded save";
  ExpectApprovedTrace(play, "saves.trace");
}

} // namespace

namespace {

using namespace vt::test::walkthrough;

TEST(WalkthroughSaves, AHotpointAClipMovedStaysMovedWhenItsLocationIsEnteredAgain) {
  // The crate's offset goes into its logic hotpoint when the quay is left and comes back
  // from it on the return, though the crate has no idle animation.
  CPlay run;
  const SPlay play = run.Run("crate.script", "after_quay");
  EXPECT_TRUE(play.scriptOk) << play.trace;
  ExpectSoundPlay(play);
  EXPECT_NE(play.trace.find("state on screen PROLOG\\quay\\crate shown offset 80,0"),
            std::string::npos)
      << play.trace;
}

} // namespace
