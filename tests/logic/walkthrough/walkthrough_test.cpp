// Plays the sample game headless from the prologue to its end with a script of player
// actions, compares the trace with the approved one, and checks what must hold whatever the
// trace says: every completion reported once, the pending count never below 0, no element
// asking for a report once its clip has ended, the story's triggers set and the game ended.
//
// VT_UPDATE_APPROVED=1 rewrites the approved trace from this run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "headless/HeadlessDriver.h"
#include "logic/GameState.h"
#include "platform/fs/FileSystem.h"

namespace {

using vt::headless::CHeadlessDriver;

// A copy of the sample game's act files in a scratch folder, so saves land there.
class DemoCopy {
public:
  DemoCopy() {
    for (const char* file : {"prolog.xml", "akt1.xml"})
      std::filesystem::copy_file(std::filesystem::path(VT_SOURCE_DIR) / "data/demo" / file,
                                 m_dir / file);
  }
  std::string Root() const { return m_dir.Path().string(); }

private:
  vt::test::ScratchDir m_dir;
};

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

// The trace of one whole run of the walkthrough script.
struct SRun {
  std::string trace;
  bool scriptOk = false;
  bool ended = false;
  vt::headless::SWorldCounts counts;
  std::vector<std::string> clips;
  std::vector<std::pair<std::string, bool>> triggers;
  bool runningClipAtEnd = true;
  int comparedLoads = 0;
};

// Plays a script of this folder from the start of the prologue.
SRun PlayScript(const std::string& root, const std::string& script, uint32_t seed = 1) {
  SRun run;
  CHeadlessDriver driver(root, seed);
  EXPECT_TRUE(driver.LoadAct("prolog.xml"));
  run.scriptOk = driver.RunScriptFile(vt::test::DataPath("logic/walkthrough/" + script).string());
  run.scriptOk = driver.WaitIdle() && run.scriptOk;
  run.comparedLoads = driver.ComparedLoads();
  run.trace = JoinLines(driver.World().Trace());
  run.ended = driver.World().GameEnded();
  run.counts = driver.World().Counts();
  run.clips = driver.World().ClipsStarted();
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
    run.triggers.emplace_back(trigger->GetName(), trigger->GetState());
  run.runningClipAtEnd = CGame::GetInstance()->m_pRunningClip != nullptr;
  return run;
}

SRun PlayWalkthrough(const std::string& root) { return PlayScript(root, "demo.script"); }

// What must hold for any run: every request reported exactly once (or dropped by a location
// change), the pending count never below 0, no report asked for outside a clip.
void ExpectSoundCompletions(const SRun& run) {
  EXPECT_EQ(run.counts.doubleReports, 0);
  EXPECT_EQ(run.counts.pendingNegative, 0);
  EXPECT_EQ(run.counts.requestsWithoutClip, 0) << "an element asked for a report after its clip ended";
  EXPECT_EQ(run.counts.reported + run.counts.dropped, run.counts.requests)
      << "a request was never reported";
  EXPECT_FALSE(run.runningClipAtEnd);
  EXPECT_EQ(run.counts.staleReports, 0) << "a completion came after its clip had ended";
}

// Compares the trace with the approved file (VT_UPDATE_APPROVED=1 rewrites it).
void ExpectApproved(const SRun& run, const std::string& name) {
  const auto approved = vt::test::DataPath("logic/walkthrough/" + name);
  const char* update = std::getenv("VT_UPDATE_APPROVED");
  if (update && std::string(update) == "1") {
    vt::fs::WriteFileAtomically(approved, run.trace);
    GTEST_SKIP() << "approved trace rewritten: " << approved;
  }
  ASSERT_TRUE(std::filesystem::exists(approved)) << "no approved trace; run with VT_UPDATE_APPROVED=1";
  EXPECT_EQ(vt::test::ReadFile(approved), run.trace);
}

bool TriggerSet(const SRun& run, const std::string& name) {
  for (const auto& [n, state] : run.triggers)
    if (n == name) return state;
  return false;
}

TEST(Walkthrough, PlaysTheSampleGameToItsEndAsApproved) {
  DemoCopy data;
  const SRun run = PlayWalkthrough(data.Root());

  // What must hold whatever the trace says.
  EXPECT_TRUE(run.scriptOk) << run.trace;
  EXPECT_TRUE(run.ended) << "the game did not reach its end";
  ExpectSoundCompletions(run);
  EXPECT_GT(run.counts.requests, 50);
  for (const char* name : {"endgame", "Koniec", "lamp_lit", "captain_awake", "bell_roped",
                           "gull_fed", "door_open", "notice_read"})
    EXPECT_TRUE(TriggerSet(run, name)) << name;
  for (const char* name : {"hidemap", "fish", "soaked_wick"})
    EXPECT_FALSE(TriggerSet(run, name)) << name << " was used up";
  for (const char* clip : {"CL_QUAY_INTRO", "GULL_FEED", "LAMP_LIGHT", "WHEEL_SAIL"})
    EXPECT_NE(std::find(run.clips.begin(), run.clips.end(), clip), run.clips.end()) << clip;

  ExpectApproved(run, "demo.trace");
}

TEST(Walkthrough, EverySlotGivesBackTheWholeStateItSaved) {
  // Eight slots saved at eight points of both acts, loaded back across the acts in a mixed
  // order; each load is compared line by line with the state at its save (triggers, location,
  // characters, every hotpoint's visibility, idle animation, offsets, depth and click
  // counters, the walk maps). The game then plays on from a loaded save to its end.
  DemoCopy data;
  const SRun run = PlayScript(data.Root(), "saves.script");
  EXPECT_TRUE(run.scriptOk) << run.trace;
  EXPECT_EQ(run.comparedLoads, 9);
  EXPECT_TRUE(run.ended);
  ExpectSoundCompletions(run);
  for (int slot = 1; slot <= 8; ++slot)
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data.Root()) / "usermenu_scr/save" /
                                        ("save" + std::to_string(slot) + ".xml")))
        << slot;
  ExpectApproved(run, "saves.trace");
}

TEST(Walkthrough, ASaveOfOneRunLoadsInTheNext) {
  // Each driver is a new start: the saves map comes from the disk, not from the run before.
  DemoCopy data;
  {
    CHeadlessDriver driver(data.Root(), 1);
    ASSERT_TRUE(driver.LoadAct("prolog.xml"));
    ASSERT_TRUE(driver.RunScript("wait\nsave 3\n"));
  }
  CHeadlessDriver driver(data.Root(), 1);
  ASSERT_TRUE(driver.LoadAct("prolog.xml"));
  EXPECT_TRUE(driver.RunScript("load 3\n")) << JoinLines(driver.World().Trace());
}

TEST(Walkthrough, AStateThatDoesNotComeBackFromItsSlotIsCaught) {
  // The comparison has teeth: a save changed on disk after it was written loads another state.
  DemoCopy data;
  CHeadlessDriver driver(data.Root(), 1);
  ASSERT_TRUE(driver.LoadAct("prolog.xml"));
  ASSERT_TRUE(driver.RunScript("wait\nsave 1\n"));
  const auto slot = std::filesystem::path(data.Root()) / "usermenu_scr/save/save1.xml";
  std::string text = vt::test::ReadFile(slot);
  const std::string unread = R"(name="notice_read" state="false")";
  ASSERT_NE(text.find(unread), std::string::npos) << text;
  text.replace(text.find(unread), unread.size(), R"(name="notice_read" state="true")");
  vt::test::WriteFile(slot, text);

  EXPECT_FALSE(driver.RunScript("load 1\n"));
  const std::string trace = JoinLines(driver.World().Trace());
  EXPECT_NE(trace.find("ERROR slot 1 gives back another state: saved \"trigger notice_read 0\", "
                       "loaded \"trigger notice_read 1\""),
            std::string::npos)
      << trace;
}

TEST(Walkthrough, AScriptLineThatCannotRunStopsTheScriptAtItsNumber) {
  const char* lines[] = {"jump", "save 9", "load 0", "click gull", "use KEY", "combine COIN",
                         "expect trigger hidemap", "map", "click lighthouse_keeper OKO",
                         "use KEY lighthouse_keeper"};
  DemoCopy data;
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    CHeadlessDriver driver(data.Root(), 1);
    ASSERT_TRUE(driver.LoadAct("prolog.xml"));
    EXPECT_FALSE(driver.RunScript(std::string("# comment\nwait\n") + line + "\nclick gull OKO\n"));
    const std::string trace = JoinLines(driver.World().Trace());
    EXPECT_NE(trace.find("ERROR line 3 cannot run"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("clip start GULL_LOOK_1"), std::string::npos) << "the script went on";
  }
}

TEST(Walkthrough, ASlotNeverSavedDoesNotLoad) {
  DemoCopy data;
  CHeadlessDriver driver(data.Root(), 1);
  ASSERT_TRUE(driver.LoadAct("prolog.xml"));
  EXPECT_FALSE(driver.RunScript("wait\nload 3\n"));
  EXPECT_NE(JoinLines(driver.World().Trace()).find("ERROR load 3 failed"), std::string::npos);
  EXPECT_EQ(CGame::GetInstance()->GetActId(), "PROLOG") << "the running game stays";
}

TEST(Walkthrough, AnotherSeedDrawsOtherwiseAndTheStoryStillEnds) {
  // The seed reaches the game's draws (the clip choice's chances, the boredom clock), and the
  // script does not depend on them.
  DemoCopy data;
  const SRun first = PlayScript(data.Root(), "demo.script", 1);
  const SRun other = PlayScript(data.Root(), "demo.script", 12345);
  EXPECT_NE(first.trace, other.trace);
  EXPECT_TRUE(other.scriptOk) << other.trace;
  EXPECT_TRUE(other.ended);
  ExpectSoundCompletions(other);
}

TEST(Walkthrough, TwoRunsInOneProcessGiveTheSameTrace) {
  DemoCopy data;
  const SRun first = PlayWalkthrough(data.Root());
  const SRun second = PlayWalkthrough(data.Root());
  EXPECT_EQ(first.trace, second.trace);
}

} // namespace
