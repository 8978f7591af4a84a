// Every action a thing of the sample game offers can be chosen with the mouse alone, as a
// player finds it: the pointer over the thing, right clicks through a whole turn of the
// cursor; and the inventory opens with the hand on Tevo and closes with its back button.
// Each location a player stands in, in both acts (the last, where the game ends at once,
// aside), reached from the menu's new game or from the walkthrough's approved saves.

#include <gtest/gtest.h>

#include "WalkthroughSupport.h"

namespace {

using namespace vt::test::walkthrough;

struct SReachCase {
  const char* name;
  const char* save; // approved save put in slot 1; empty: the menu's new game
  const char* script;
  std::vector<std::string> things; // each must be traced as reached
  std::vector<std::string> clips;  // each must have started
};

void PrintTo(const SReachCase& c, std::ostream* out) { *out << c.name; }

class WalkthroughReach : public ::testing::TestWithParam<SReachCase> {};

TEST_P(WalkthroughReach, EveryActionOfEveryThingIsReachedByRightClicks) {
  const SReachCase& c = GetParam();
  CPlay run;
  const SPlay play = run.RunText(c.script, c.save);
  EXPECT_TRUE(play.scriptOk) << play.trace;
  EXPECT_EQ(play.trace.find("(never)"), std::string::npos) << play.trace;
  for (const std::string& thing : c.things)
    EXPECT_NE(play.trace.find("reach " + thing + ":"), std::string::npos) << thing << "\n"
                                                                          << play.trace;
  // "reach all" opens the inventory by the mouse in every location it runs in.
  const std::string script = c.script;
  size_t locations = 0, inventories = 0;
  for (size_t at = script.find("reach all"); at != std::string::npos;
       at = script.find("reach all", at + 1))
    ++locations;
  for (size_t at = play.trace.find("reach inventory: the hand on Tevo opens it");
       at != std::string::npos; at = play.trace.find("reach inventory: the hand on Tevo", at + 1))
    ++inventories;
  EXPECT_EQ(inventories, locations) << play.trace;
  for (const std::string& clip : c.clips)
    EXPECT_NE(play.trace.find("clip start " + clip + "\n"), std::string::npos) << clip << "\n"
                                                                               << play.trace;
}

INSTANTIATE_TEST_SUITE_P(
    SampleGame, WalkthroughReach,
    ::testing::Values(
        SReachCase{"QuayAndMarket",
                   "",
                   "wait\nreach all\nclick boat REKA\nwait\nclick lane OUTLOC\nwait\n"
                   "expect location market\nreach all\nclick puddle OKO\nwait\n",
                   {"PROLOG\\quay\\boat", "PROLOG\\quay\\gull", "PROLOG\\quay\\crate",
                    "PROLOG\\quay\\notice", "PROLOG\\market\\puddle", "PROLOG\\market\\fishmonger",
                    "Tevo", "Bramsel"},
                   {"BOAT_TAKE_WICK", "PUDDLE_LOOK"}},
        SReachCase{
            "LighthouseAndLampRoom",
            "after_quay",
            "load 1\nuse KEY boat\nwait\nclick crate MOVE\nwait\nreach all\nmap market\nwait\n"
            "click hill_path OUTLOC\nwait\nexpect location lighthouse\nreach all\nuse KEY "
            "door\nwait\n"
            "click door OUTLOC\nwait\nexpect location lamp_room\nreach all\n",
            {"PROLOG\\quay\\oilcan", "PROLOG\\lighthouse\\door", "PROLOG\\lamp_room\\lamp"},
            {}},
        SReachCase{"FerryAndCabin",
                   "after_lighthouse",
                   "load 1\nexpect location ferry_deck\nreach all\nclick hatch OUTLOC\nwait\n"
                   "expect location cabin\nreach all\n",
                   {"AKT1\\ferry_deck\\captain", "AKT1\\cabin\\hammock"},
                   {}}),
    [](const ::testing::TestParamInfo<SReachCase>& info) { return std::string(info.param.name); });

} // namespace
