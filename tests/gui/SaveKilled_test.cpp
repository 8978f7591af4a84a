// A save killed in the middle of writing (the process gets SIGKILL at each step of each
// file's write) leaves the slot's previous save whole and loadable, and its files readable.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "SaveGameFixture.h"
#include "foundation/XmlFile.h"
#include "gui/SaveSlots.h"
#include "platform/fs/FileSystem.h"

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

} // namespace
