// A save killed in the middle of writing (the process gets SIGKILL while it saves over and
// over) leaves the slot's previous save whole and loadable, and the saves map readable.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "SaveGameFixture.h"
#include "foundation/XmlFile.h"
#include "gui/SaveSlots.h"

namespace {

class SaveKilled : public vt::test::SaveGameFixture {};

TEST_F(SaveKilled, TheSlotStillLoadsAfterAKillMidWrite) {
  StartGame();
  CSaveSlots slots(SaveFolder());
  slots.SetName(0, "before");
  ASSERT_EQ(slots.SaveGame(0), ESaveResult::Saved);

  for (int delayMs : {10, 45, 80, 130, 175}) {
    SCOPED_TRACE(delayMs);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves for ever, each save different, until killed.
      for (int i = 0;; ++i) {
        SetTrigger("key", i % 2 == 0);
        slots.SetName(0, "save " + std::to_string(i));
        slots.SaveGame(0);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    kill(child, SIGKILL);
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

} // namespace
