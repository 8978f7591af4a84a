// The save screen's files: saving, loading and deleting a slot through the game's saved game,
// the names file and its bad input, thumbnails, and failures that keep the old save.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SaveGameFixture.h"
#include "foundation/GlobalPaths.h"
#include "foundation/Thumbnail.h"
#include "gui/PlayerOptions.h"
#include "gui/SaveNameEntry.h"
#include "gui/SaveSlots.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Loging.h"

using vt::test::LogCapture;
using vt::test::ReadFile;
using vt::test::WriteFile;

namespace {

class SaveSlots : public vt::test::SaveGameFixture {
protected:
  void SetUp() override {
    SaveGameFixture::SetUp();
    slots.SetFolder(SaveFolder());
  }
  CSaveSlots slots{""};
};

TEST_F(SaveSlots, ASaveWritesTheGameAndTheNameAndLoadsBack) {
  StartGame();
  SetTrigger("key", true);
  slots.SetName(2, "Przed bramą");
  ASSERT_EQ(slots.SaveGame(2), ESaveResult::Saved);
  EXPECT_TRUE(slots.SlotHasSave(2));
  EXPECT_FALSE(slots.SlotHasSave(1));
  EXPECT_TRUE(std::filesystem::is_regular_file(SaveFolder() / "3.sav"));
  EXPECT_TRUE(std::filesystem::is_regular_file(SaveFolder() / "saves_map.xml"));

  CSaveSlots reread(SaveFolder());
  ASSERT_TRUE(reread.LoadNames(reread.NamesPath()));
  EXPECT_EQ(reread.GetName(2), "Przed bramą");
  EXPECT_EQ(reread.GetName(0), "");

  SetTrigger("key", false);
  ASSERT_TRUE(slots.LoadGame(2));
  EXPECT_TRUE(Trigger("key"));
  EXPECT_TRUE(CGame::GetInstance()->RunsEntryClips());
  // Nothing of the player's lands in the resource folder.
  EXPECT_FALSE(std::filesystem::exists(scratch / "data/usermenu_scr"));
}

TEST_F(SaveSlots, WithoutAGameOrWhileAClipRunsASaveIsRefused) {
  EXPECT_EQ(slots.SaveGame(0), ESaveResult::Refused);
  StartGame();
  CClip clip;
  CGame::GetInstance()->StartClip(&clip, 0);
  EXPECT_EQ(slots.SaveGame(0), ESaveResult::Refused);
  CGame::GetInstance()->StartClip(nullptr, 0);
  EXPECT_EQ(slots.SaveGame(-1), ESaveResult::Refused);
  EXPECT_EQ(slots.SaveGame(kSaveSlotCount), ESaveResult::Refused);
  EXPECT_FALSE(std::filesystem::exists(SaveFolder() / "1.sav"));
  EXPECT_FALSE(std::filesystem::exists(slots.NamesPath()));
}

TEST_F(SaveSlots, AFailedOverwriteKeepsTheOldSaveLoadableAndTheOldName) {
  StartGame();
  SetTrigger("key", true);
  slots.SetName(0, "first");
  ASSERT_EQ(slots.SaveGame(0), ESaveResult::Saved);
  const std::string oldSave = ReadFile(slots.SavePath(0));

  // The disk is full: writing the game file fails.
  vt::fs::SetWriteStepHook([](vt::fs::EWriteStep step, const std::filesystem::path& target) {
    return step == vt::fs::EWriteStep::WriteTemporary && target.extension() == ".sav"
               ? vt::fs::EWriteStepAction::Fail
               : vt::fs::EWriteStepAction::Continue;
  });
  SetTrigger("key", false);
  slots.SetName(0, "second");
  LogCapture log;
  EXPECT_EQ(slots.SaveGame(0), ESaveResult::Failed);
  vt::fs::SetWriteStepHook({});
  EXPECT_EQ(ReadFile(slots.SavePath(0)), oldSave);
  CSaveSlots reread(SaveFolder());
  reread.LoadNames(reread.NamesPath());
  EXPECT_EQ(reread.GetName(0), "first");
  ASSERT_TRUE(slots.LoadGame(0));
  EXPECT_TRUE(Trigger("key"));
}

TEST_F(SaveSlots, ASaveFolderThatCannotBeMadeFailsTheSave) {
  StartGame();
  std::filesystem::create_directories(scratch / "player");
  WriteFile(scratch / "player/save", "a file where the folder goes");
  LogCapture log;
  EXPECT_EQ(slots.SaveGame(4), ESaveResult::Failed);
  EXPECT_FALSE(slots.SlotHasSave(4));
}

TEST_F(SaveSlots, DeleteRemovesTheGameAndThumbnailsAndBlanksTheName) {
  StartGame();
  slots.SetName(4, "five");
  ASSERT_EQ(slots.SaveGame(4), ESaveResult::Saved);
  WriteFile(slots.ThumbnailPath(4, true), "x");
  WriteFile(slots.ThumbnailPath(4, false), "x");
  EXPECT_TRUE(slots.DeleteSave(4));
  EXPECT_FALSE(slots.SlotHasSave(4));
  EXPECT_FALSE(std::filesystem::exists(slots.ThumbnailPath(4, true)));
  EXPECT_FALSE(std::filesystem::exists(slots.ThumbnailPath(4, false)));
  CSaveSlots reread(SaveFolder());
  reread.LoadNames(reread.NamesPath());
  EXPECT_EQ(reread.GetName(4), " ");
  EXPECT_TRUE(slots.DeleteSave(4)); // again: nothing left to remove, no harm
  EXPECT_FALSE(slots.LoadGame(4));
}

// A save the player made read-only is refused as a save over it would be: the slot stays
// whole, its game, thumbnails and name.
TEST_F(SaveSlots, AReadOnlySaveIsNotDeleted) {
  StartGame();
  slots.SetName(4, "kept");
  ASSERT_EQ(slots.SaveGame(4), ESaveResult::Saved);
  WriteFile(slots.ThumbnailPath(4, false), "x");
  std::filesystem::permissions(slots.SavePath(4), std::filesystem::perms::owner_read);
  LogCapture log;
  EXPECT_FALSE(slots.DeleteSave(4));
  EXPECT_TRUE(log.Contains("is not removed: read-only"));
  EXPECT_TRUE(slots.SlotHasSave(4));
  EXPECT_TRUE(std::filesystem::exists(slots.ThumbnailPath(4, false)));
  EXPECT_EQ(slots.GetName(4), "kept");
  std::filesystem::permissions(slots.SavePath(4), std::filesystem::perms::owner_all);
  EXPECT_TRUE(slots.DeleteSave(4));
  EXPECT_FALSE(slots.SlotHasSave(4));
}

TEST_F(SaveSlots, ASaveWhoseGameFileIsMissingDoesNotLoad) {
  StartGame();
  ASSERT_EQ(slots.SaveGame(1), ESaveResult::Saved);
  std::filesystem::remove(slots.SavePath(1));
  LogCapture log;
  EXPECT_FALSE(slots.SlotHasSave(1));
  EXPECT_FALSE(slots.LoadGame(1));
  EXPECT_TRUE(CGame::GetInstance()->RunsEntryClips());
}

TEST_F(SaveSlots, ThumbnailsAreTheFrameShrunkGreyAndInColour) {
  // The left half red, the right half green.
  CGlobalPaths::GetInstance()->SetFrameSource([](SImageRGBA& frame) {
    frame.Resize(800, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        uint8_t* p = frame.At(x, y);
        p[0] = x < 400 ? 255 : 0, p[1] = x < 400 ? 0 : 255, p[2] = 0, p[3] = 255;
      }
    return true;
  });
  std::filesystem::create_directories(SaveFolder());
  ASSERT_TRUE(slots.WriteThumbnails(6));
  const auto decode = [](const std::filesystem::path& file) {
    std::vector<char> bytes;
    SImageRGBA image;
    EXPECT_TRUE(vt::fs::ReadWholeFile(file, bytes));
    EXPECT_TRUE(
        ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
    return image;
  };
  const SImageRGBA grey = decode(slots.ThumbnailPath(6, true));
  const SImageRGBA colour = decode(slots.ThumbnailPath(6, false));
  ASSERT_EQ(colour.width, kThumbnailWidth);
  ASSERT_EQ(colour.height, kThumbnailHeight);
  ASSERT_EQ(grey.width, kThumbnailWidth);
  // Far from the seam: pure red and green in colour, their average (85) in grey.
  EXPECT_EQ(colour.At(10, 40)[0], 255);
  EXPECT_EQ(colour.At(10, 40)[1], 0);
  EXPECT_EQ(colour.At(90, 40)[1], 255);
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_EQ(grey.At(10, 40)[channel], 85);
    EXPECT_EQ(grey.At(90, 40)[channel], 85);
  }
  CGlobalPaths::Release();
}

struct NamesRow {
  const char* what;
  std::string text; // "" with missing = true: no file
  bool missing;
  bool readable;
  std::string expectFirst;
  std::string expectLast; // slot 8
};

TEST_F(SaveSlots, NamesFileBadInput) {
  std::string longName(10000, 'x');
  std::string nine = "<Saves>";
  for (int i = 1; i <= 9; ++i) nine += "<SaveName name=\"n" + std::to_string(i) + "\"/>";
  nine += "</Saves>";
  const NamesRow rows[] = {
      {"no file", "", true, false, "", ""},
      {"malformed", "<Saves><SaveName name=\"a\"></Saves>", false, false, "", ""},
      {"not XML", "\x01\x02garbage", false, false, "", ""},
      {"fewer names", "<Saves><SaveName name=\"only\"/></Saves>", false, true, "only", ""},
      {"more names", nine, false, true, "n1", "n8"},
      {"a name of 10,000 characters", "<Saves><SaveName name=\"" + longName + "\"/></Saves>", false,
       true, std::string(kMaxSaveNameCharacters, 'x'), ""},
      {"no name attribute", "<Saves><SaveName/><SaveName name=\"two\"/></Saves>", false, true, "",
       ""},
      {"other root", "<Whatever><X name=\"a\"/></Whatever>", false, true, "a", ""},
      {"empty root", "<Saves/>", false, true, "", ""},
  };
  for (const NamesRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::filesystem::path file = scratch / "names.xml";
    std::filesystem::remove(file);
    if (!row.missing) WriteFile(file, row.text);
    CSaveSlots names(SaveFolder());
    names.SetName(0, "stale");
    LogCapture log;
    EXPECT_EQ(names.LoadNames(file), row.readable);
    EXPECT_EQ(names.GetName(0), row.expectFirst);
    EXPECT_EQ(names.GetName(7), row.expectLast);
    if (!row.readable || row.text.find("10000") != std::string::npos)
      EXPECT_FALSE(log.Records().empty());
  }
}

} // namespace

namespace {

// The log names a slot as the player sees it, counted from 1. A folder standing where the
// names file goes makes its write fail (the game's save itself stands).
TEST_F(SaveSlots, TheLogCountsSlotsFromOne) {
  StartGame();
  std::filesystem::create_directories(slots.NamesPath() / "in the way");
  LogCapture log;
  EXPECT_EQ(slots.SaveGame(1), ESaveResult::Saved);
  EXPECT_TRUE(log.Contains("Slot 2 is saved, but its name could not be written"));
  slots.DeleteSave(1);
  EXPECT_TRUE(log.Contains("Slot 2 is deleted, but"));
  EXPECT_FALSE(log.Contains("Slot 1 "));
}

// Files of the player's folder far larger than the game writes (sparse, so they take no disk
// space) are refused with a warning naming them, before a single byte is read: the read hook
// sees none of them opened. The game, its names and its options stay as they were.
TEST_F(SaveSlots, OversizedPlayerFilesAreRefusedUnread) {
  StartGame();
  slots.SetName(0, "kept");
  ASSERT_EQ(slots.SaveGame(0), ESaveResult::Saved);
  const auto swell = [](const std::filesystem::path& file, std::uintmax_t bytes) {
    std::filesystem::resize_file(file, bytes);
  };
  struct Row {
    const char* what;
    std::filesystem::path file;
    std::uintmax_t bytes;
    std::function<bool()> read; // the real reader; false when it read nothing
  };
  const std::filesystem::path options = CPlayerData::OptionsFile();
  ASSERT_TRUE(SavePlayerOptions(options, SPlayerOptions()));
  const Row rows[] = {
      {"save", slots.SavePath(0), kMaxSaveFileBytes + 1, [&] { return slots.LoadGame(0); }},
      {"save names", slots.NamesPath(), kMaxSaveNamesFileBytes + 1,
       [&] { return slots.LoadNames(slots.NamesPath()); }},
      {"saves map", CGameState::SavesMapPath(), kMaxSavesMapFileBytes + 1,
       [&] { return CSavesMap::GetInstance()->LoadFile(CGameState::SavesMapPath()); }},
      {"options", options, kMaxOptionsFileBytes + 1,
       [&] {
         SPlayerOptions read;
         return LoadPlayerOptions(options, read);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string whole = ReadFile(row.file);
    ASSERT_FALSE(whole.empty());
    ASSERT_TRUE(row.read()); // the file the game wrote reads
    swell(row.file, row.bytes);
    std::vector<std::filesystem::path> opened;
    vt::fs::SetReadHook(
        [&](const std::filesystem::path& path, std::string_view) { opened.push_back(path); });
    LogCapture log;
    EXPECT_FALSE(row.read());
    vt::fs::SetReadHook({});
    EXPECT_TRUE(opened.empty());
    int warnings = 0;
    for (const SLogRecord& record : log.Records())
      warnings += record.priority >= WARN_LOG_LEVEL &&
                  record.message.find(row.file.filename().string()) != std::string::npos &&
                  record.message.find(std::to_string(row.bytes) + " bytes") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    swell(row.file, whole.size()); // back to the file the game wrote
    EXPECT_TRUE(row.read());
  }
  EXPECT_EQ(slots.GetName(0), "kept");
}

} // namespace
