// A save killed in the middle of writing (the process gets SIGKILL at each step of each
// file's write) leaves the slot's previous save whole and loadable, and its files readable.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "SaveGameFixture.h"
#include "foundation/XmlFile.h"
#include "gui/SaveSlots.h"
#include "platform/fs/FileSizeSignal.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

namespace {

class SaveKilled : public vt::test::SaveGameFixture {};

TEST_F(SaveKilled, TheSlotStillLoadsAfterAKillMidWrite) {
  StartGame();
  CSaveSlots slots(SaveFolder());
  slots.SetName(0, "before");
  ASSERT_EQ(slots.SaveGame(0), ESaveResult::Saved);

  // The child is killed at each step of writing the game file, then of the saves map, then
  // of the names file.
  for (const char* file : {".sav", ".xml"}) {
    for (int step = 0; step < vt::fs::kWriteStepCount; ++step) {
      SCOPED_TRACE(std::string(file) + " step " + std::to_string(step));
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const std::string extension = file;
        vt::fs::SetWriteStepHook(
            [extension, step](vt::fs::EWriteStep at, const std::filesystem::path& target) {
              if (int(at) == step && target.extension() == extension) raise(SIGKILL);
              return vt::fs::EWriteStepAction::Continue;
            });
        SetTrigger("key", true);
        slots.SetName(0, "after");
        slots.SaveGame(0);
        _exit(0); // not reached for a step every write takes
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status));
      // Whatever the child managed, every file is whole.
      CXmlFile save(slots.SavePath(0).string());
      EXPECT_EQ(save.Open(0, "Game"), XML_SUCCESS);
      CSaveSlots names(SaveFolder());
      EXPECT_TRUE(names.LoadNames(names.NamesPath()));
      EXPECT_FALSE(names.GetName(0).empty());
      EXPECT_TRUE(CSavesMap::GetInstance()->LoadFile(CGameState::SavesMapPath()));
      EXPECT_TRUE(slots.LoadGame(0));
      // No temporary file is mistaken for a slot.
      for (int slot = 1; slot < kSaveSlotCount; ++slot) EXPECT_FALSE(slots.SlotHasSave(slot));
    }
  }
}

// Under a file-size limit smaller than the save, the write fails: with the signal ignored, as
// the program's start does, the save is reported failed and the old one stays; left to its
// default, the signal would end the game in the middle of the save.
TEST_F(SaveKilled, UnderAFileSizeLimitTheSaveFailsAndIsReported) {
  StartGame();
  CSaveSlots slots(SaveFolder());
  slots.SetName(0, "before");
  ASSERT_EQ(slots.SaveGame(0), ESaveResult::Saved);
  const std::string before = vt::test::ReadFile(slots.SavePath(0));
  ASSERT_GT(before.size(), 64u);
  constexpr int kFailedAndReported = 3, kSaved = 4, kFailedSilently = 5;
  for (const bool ignore : {true, false}) {
    SCOPED_TRACE(ignore ? "signal ignored" : "signal left to its default");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{rlim_t(before.size() / 2), rlim_t(before.size() / 2)};
      setrlimit(RLIMIT_FSIZE, &limit);
      if (ignore) vt::fs::IgnoreFileSizeSignal();
      int reports = 0;
      CLoging::GetInstance()->SetLoggerPriority(nullptr, TRACE_LOG_LEVEL);
      CLoging::GetInstance()->AddObserver([&](const SLogRecord& record) {
        reports +=
            record.priority >= WARN_LOG_LEVEL && record.message.find("1.sav") != std::string::npos;
      });
      SetTrigger("key", true);
      slots.SetName(0, "after");
      const ESaveResult result = slots.SaveGame(0);
      _exit(result == ESaveResult::Saved ? kSaved
            : reports > 0                ? kFailedAndReported
                                         : kFailedSilently);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (ignore) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), kFailedAndReported);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    }
    EXPECT_EQ(vt::test::ReadFile(slots.SavePath(0)), before);
    CSaveSlots names(SaveFolder());
    EXPECT_TRUE(names.LoadNames(names.NamesPath()));
    EXPECT_EQ(names.GetName(0), "before");
    EXPECT_TRUE(slots.LoadGame(0));
  }
}

} // namespace
