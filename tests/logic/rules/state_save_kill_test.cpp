// A save killed or failed at every step of its writes leaves a slot that loads whole, as the
// old save or the new one, in a new process that reads the saves map as the start-up does;
// and no temporary file of the interrupted write stays behind.
//
// The slot is saved alternately from two act files (the prologue and the first act live in
// files of their own), so a save paired with the other act's record could never load.
// A kill is the process ending inside the file layer's step hook (a death test's child);
// a failure is the hook failing that step as a full disk would.

#include <filesystem>
#include <sstream>

#include "StateFixture.h"
#include "platform/fs/FileSystem.h"

using vt::test::ReadFile;
using vt::test::StateGame;
using vt::test::WriteFile;

namespace {

constexpr int kSlot = 1;
constexpr int kKilled = 9;

class SaveKill : public StateGame {
protected:
  void SetUp() override {
    StateGame::SetUp();
    // The first act alone in its own file.
    std::string text = ReadFile(GamePath());
    const size_t from = text.find("<Act id=\"PROLOG\"");
    const size_t to = text.find("</Act>", from) + std::string("</Act>").size();
    ASSERT_NE(from, std::string::npos);
    text.erase(from, to - from);
    WriteFile(ActOnePath(), text);
  }
  void TearDown() override {
    vt::fs::SetWriteStepHook({});
    StateGame::TearDown();
  }

  std::string ActOnePath() const { return (scratch / "akt1.xml").string(); }

  // Enters the act (0 the prologue, 1 the first act) and gives it a state of its own.
  void Enter(int act, int seed) {
    ASSERT_TRUE(act == 0 ? game->LoadGameXml(GamePath(), "", false)
                         : game->LoadGameXml(ActOnePath(), "AKT1", false));
    SetTrigger("key", seed % 2 == 1);
    SetTrigger("door_open", seed % 3 == 1);
    int n = seed;
    for (const auto& location : game->GetAct()->GetLocations())
      for (const auto& hotpoint : location->GetHotpoints()) {
        hotpoint->m_bVisible = ++n % 2 == 0;
        hotpoint->m_strIdleAnimation = "idle" + std::to_string(n);
        for (const auto& clip : hotpoint->GetHotpointClips()) clip->m_nClickCounter = 1 + n % 4;
      }
    door->offsetX = seed; // copied into the prologue's model when it saves
    if (CLogicHotpoint* logic = Logic("PROLOG\\hall\\door")) logic->m_nOffsetX = seed;
  }

  // What a load must give back whole: the act, its file, the triggers and every hotpoint.
  std::string Snapshot() const {
    std::ostringstream out;
    out << game->GetActId() << " " << std::filesystem::path(game->GetGamePath()).filename().string()
        << "\n";
    for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
      out << trigger->GetName() << "=" << trigger->GetState() << "\n";
    for (const auto& location : game->GetAct()->GetLocations())
      for (const auto& h : location->GetHotpoints()) {
        out << h->GetId() << " " << h->m_bVisible << " " << h->m_strIdleAnimation << " "
            << h->m_nOffsetX;
        for (const auto& clip : h->GetHotpointClips()) out << " " << clip->m_nClickCounter;
        out << "\n";
      }
    return out.str();
  }

  // A new process: nothing in memory, the saves map read as the start-up reads it.
  std::string LoadInNewProcess() {
    CGame::Release();
    CGameState::Release();
    CSavesMap::Release();
    game = CGame::GetInstance();
    game->SetServices(services.Services());
    EXPECT_TRUE(CGameState::ReadSavesMap());
    if (!CGameState::GetInstance()->LoadGame(SlotPath(kSlot))) return "unloadable";
    return Snapshot();
  }

  int Temporaries() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "usermenu_scr/save"))
      if (vt::fs::IsWriteTemporary(entry.path().filename().string())) ++count;
    return count;
  }

  // The number of write steps one save takes (the save file's and the saves map's).
  int StepsOfASave() {
    int steps = 0;
    vt::fs::SetWriteStepHook([&](vt::fs::EWriteStep, const std::filesystem::path&) {
      ++steps;
      return vt::fs::EWriteStepAction::Continue;
    });
    Enter(0, 1);
    EXPECT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(kSlot)));
    vt::fs::SetWriteStepHook({});
    std::filesystem::remove(SlotPath(kSlot));
    std::filesystem::remove(CGameState::SavesMapPath());
    return steps;
  }

  // Saves the old state from one act, then stands in the other with a new state.
  void Prepare(int step, std::string& oldState, std::string& newState) {
    const int oldAct = step % 2, newAct = 1 - oldAct;
    Enter(oldAct, 2 * step + 1);
    ASSERT_TRUE(CGameState::GetInstance()->SaveGame(SlotPath(kSlot)));
    oldState = Snapshot();
    Enter(newAct, 2 * step + 2);
    newState = Snapshot();
    ASSERT_NE(oldState, newState);
  }
};

TEST_F(SaveKill, AKillAtEveryWriteStepLeavesASlotThatLoadsWhole) {
  const int steps = StepsOfASave();
  ASSERT_EQ(steps, 2 * vt::fs::kWriteStepCount); // the save file, then the saves map
  for (int kill = 0; kill <= steps; ++kill) {
    SCOPED_TRACE("killed before step " + std::to_string(kill));
    std::string oldState, newState;
    Prepare(kill, oldState, newState);
    EXPECT_EXIT(
        {
          int step = 0;
          vt::fs::SetWriteStepHook([&](vt::fs::EWriteStep, const std::filesystem::path&) {
            if (step++ == kill) std::_Exit(kKilled);
            return vt::fs::EWriteStepAction::Continue;
          });
          CGameState::GetInstance()->SaveGame(SlotPath(kSlot));
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(kill < steps ? kKilled : 0), "");
    // Killed after the save file's rename, the new save is there; before it, the old one.
    const bool renamed = kill > static_cast<int>(vt::fs::EWriteStep::Rename);
    const std::string loaded = LoadInNewProcess();
    EXPECT_EQ(loaded, renamed ? newState : oldState);
    EXPECT_EQ(Temporaries(), 0);
  }
}

TEST_F(SaveKill, AFailureAtEveryWriteStepLeavesASlotThatLoadsWholeAndNoTemporary) {
  const int steps = StepsOfASave();
  for (int fail = 0; fail < steps; ++fail) {
    SCOPED_TRACE("step " + std::to_string(fail) + " fails");
    std::string oldState, newState;
    Prepare(fail, oldState, newState);
    int step = 0;
    vt::fs::SetWriteStepHook([&](vt::fs::EWriteStep, const std::filesystem::path&) {
      return step++ == fail ? vt::fs::EWriteStepAction::Fail : vt::fs::EWriteStepAction::Continue;
    });
    const bool saved = CGameState::GetInstance()->SaveGame(SlotPath(kSlot));
    vt::fs::SetWriteStepHook({});
    EXPECT_EQ(Temporaries(), 0); // cleaned up by the write itself, not by a later start
    // Only the save file's own steps before its rename can fail the save; after the rename
    // (the folder's sync, the saves map) the save stands.
    const bool stands = fail > static_cast<int>(vt::fs::EWriteStep::Rename);
    EXPECT_EQ(saved, stands);
    EXPECT_EQ(LoadInNewProcess(), stands ? newState : oldState);
  }
}

} // namespace
