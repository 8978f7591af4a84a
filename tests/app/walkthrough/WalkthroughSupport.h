#pragma once
// The walkthrough tests' shared pieces: a play of the sample game through the real program
// (the play driver) from the menu, or from an approved save; the approved traces and saves
// (VT_UPDATE_APPROVED=1 rewrites them from the run); the checks that hold for any run.
//
// Approved saves: the run's slot 1 ("1.sav" and the saves map) with the data folder and the
// player's folder written as "@DATA@" and "@PLAYER@", so they compare on any machine and a
// later part can start from them.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "testdrivers/PlayDriver.h"
#include "logic/GameState.h"
#include "platform/fs/FileSystem.h"

namespace vt::test::walkthrough {

namespace stdfs = std::filesystem;

inline std::string DemoFolder() { return std::string(VT_SOURCE_DIR) + "/data/demo"; }
inline stdfs::path Approved(const std::string& name) { return DataPath("app/walkthrough/" + name); }
inline bool Updating() {
  const char* update = std::getenv("VT_UPDATE_APPROVED");
  return update && std::string(update) == "1";
}
inline stdfs::path DumpFolder() {
  const stdfs::path folder = stdfs::path(VT_TEST_OUTPUT_DIR) / "walkthrough";
  stdfs::create_directories(folder);
  return folder;
}

// Every occurrence of from, ignoring case (the saves map writes its paths lower-cased).
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  auto lower = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string key = lower(from);
  for (size_t at = lower(text).find(key); !key.empty() && at != std::string::npos;
       at = lower(text).find(key, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

inline const char* const kSaveFiles[] = {"1.sav", "saves_map.xml"};

// What one play gives.
struct SPlay {
  std::string trace;
  bool scriptOk = false;
  bool ended = false;
  bool credits = false;
  vt::play::SPlayCounts counts;
  std::vector<std::string> clips;
  std::vector<std::pair<std::string, bool>> triggers;
  int comparedLoads = 0;
  std::string saveFolder; // the player's saves after the play
};

// Each approved save into its slot of the player's folder, with this run's folders; the saves
// map lists them all.
inline void PutApprovedSaves(const std::vector<std::pair<int, std::string>>& fromSaves,
                             const stdfs::path& player) {
  const stdfs::path saves = player / "save";
  stdfs::create_directories(saves);
  auto local = [&](const std::string& text) {
    return Replace(Replace(text, "@DATA@", DemoFolder()), "@PLAYER@", player.string());
  };
  std::string map = "<?xml version=\"1.0\"?>\n<Saves>\n";
  for (const auto& [slot, name] : fromSaves) {
    const std::string file = std::to_string(slot) + ".sav";
    WriteFile(saves / file, local(ReadFile(Approved(name + "/1.sav"))));
    std::istringstream lines(ReadFile(Approved(name + "/saves_map.xml")));
    for (std::string line; std::getline(lines, line);)
      if (line.find("<Save ") != std::string::npos)
        map += local(Replace(line, "/save/1.sav", "/save/" + file)) + "\n";
  }
  WriteFile(saves / "saves_map.xml", map + "</Saves>\n");
}

// Plays a script of the walkthrough's data folder. fromSaves: the approved saves put into the
// player's slots before the start (the program then starts in its menu and the script loads
// one); none: the menu's "new game" starts it.
class CPlay {
public:
  SPlay Run(const std::string& script,
            const std::vector<std::pair<int, std::string>>& fromSaves = {}, uint32_t seed = 1) {
    return Play(DataPath("app/walkthrough/" + script).string(), "", fromSaves, seed);
  }
  SPlay Run(const std::string& script, const std::string& fromSave) {
    return Run(script, {{1, fromSave}});
  }
  // A script given as text (scriptFile empty).
  SPlay RunText(const std::string& text, const std::string& fromSave = {}) {
    std::vector<std::pair<int, std::string>> saves;
    if (!fromSave.empty()) saves.emplace_back(1, fromSave);
    return Play("", text, saves, 1);
  }
  const stdfs::path& Folder() const { return m_dir.Path(); }

private:
  SPlay Play(const std::string& scriptFile, const std::string& text,
             const std::vector<std::pair<int, std::string>>& fromSaves, uint32_t seed) {
    vt::play::CPlayDriver driver(
        {DemoFolder(), m_dir.Path().string(), seed, DumpFolder().string()});
    const stdfs::path saves = m_dir.Path() / "player" / "save";
    if (!fromSaves.empty()) PutApprovedSaves(fromSaves, m_dir.Path() / "player");
    SPlay play;
    const bool started = fromSaves.empty() ? driver.Start() : driver.StartProgram();
    EXPECT_TRUE(started);
    play.scriptOk =
        started && (scriptFile.empty() ? driver.RunScript(text) : driver.RunScriptFile(scriptFile));
    play.scriptOk = driver.WaitIdle() && play.scriptOk;
    for (const auto& line : driver.Trace()) play.trace += line + "\n";
    play.ended = driver.Recorder().GameEnded();
    play.credits = driver.CreditsShown();
    play.counts = driver.Counts();
    play.clips = driver.Recorder().ClipsStarted();
    play.comparedLoads = driver.ComparedLoads();
    for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
      play.triggers.emplace_back(trigger->GetName(), trigger->GetState() != 0);
    play.saveFolder = saves.string();
    return play;
  }

public:
private:
  ScratchDir m_dir;
};

// What must hold for any play: every request reported exactly once within its clip run, the
// pending count never below 0, no report asked for outside a clip, every walk ended on its
// destination, no step deep into a wall of the logic map.
inline void ExpectSoundPlay(const SPlay& play) {
  const vt::play::SPlayCounts& c = play.counts;
  EXPECT_EQ(c.doubleReports, 0) << "a request was reported twice";
  EXPECT_EQ(c.unreported, 0) << "a request was never reported";
  EXPECT_EQ(c.reported, c.requests);
  EXPECT_EQ(c.pendingNegative, 0);
  EXPECT_EQ(c.requestsWithoutClip, 0) << "an element asked for a report after its clip ended";
  EXPECT_EQ(c.staleReports, 0) << "a report came after its clip had ended";
  EXPECT_EQ(c.walksOffTarget, 0) << "a walk ended short of its destination";
  EXPECT_EQ(c.walksRedirected, 0) << "a walk set out for another pixel than the one asked";
  EXPECT_EQ(c.unwalkableSteps, 0) << "a character stepped into a wall of the logic map";
}

inline bool TriggerSet(const SPlay& play, const std::string& name) {
  for (const auto& [n, state] : play.triggers)
    if (n == name) return state;
  return false;
}

// The trace against the approved one (rewritten when updating).
inline void ExpectApprovedTrace(const SPlay& play, const std::string& name) {
  const stdfs::path approved = Approved(name);
  if (Updating()) {
    vt::fs::WriteFileAtomically(approved, play.trace);
    return;
  }
  ASSERT_TRUE(stdfs::exists(approved)) << "no approved trace; run with VT_UPDATE_APPROVED=1";
  EXPECT_EQ(ReadFile(approved), play.trace);
}

// The play's slot 1 against the approved save of that name (rewritten when updating).
inline void ExpectApprovedSave(const SPlay& play, const CPlay& run, const std::string& name) {
  for (const char* file : kSaveFiles) {
    SCOPED_TRACE(file);
    const stdfs::path made = stdfs::path(play.saveFolder) / file;
    ASSERT_TRUE(stdfs::exists(made));
    const std::string text =
        Replace(Replace(ReadFile(made), (run.Folder() / "player").string(), "@PLAYER@"),
                DemoFolder(), "@DATA@");
    const stdfs::path approved = Approved(name + "/" + file);
    if (Updating()) {
      stdfs::create_directories(approved.parent_path());
      vt::fs::WriteFileAtomically(approved, text);
      continue;
    }
    EXPECT_EQ(ReadFile(approved), text) << "the save differs from the approved " << approved;
  }
}

} // namespace vt::test::walkthrough
