/*
 * Tests the pack archives from both sides: CPackWriter and the packer functions build ZIP files,
 * and CFileLibrary loads them, looks entries up, lists folders and reads data. Most tests write a
 * pack into a scratch folder, sometimes damage its bytes, then load it and compare what the
 * library returns and logs. A bad archive is refused as a whole by Load, a bad directory record is
 * skipped while loading, and damaged data shows only when the entry is read. Names are compared
 * without regard to case or kind of separator, and must stay inside the pack. Packs have to be
 * closed by the writer before the library loads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "packer/Packer.h"
#include "platform/pack/FileLibrary.h"
#include "platform/pack/PackWriter.h"

namespace stdfs = std::filesystem;
using vt::packer::SPackEntry;
using vt::test::LogCapture;
using vt::test::ReadFile;
using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

// Copies the names into strings, so the result does not depend on the library's own listing, which
// FreeListing gives back. A null list and an empty one both give an empty vector.
std::vector<std::string> Names(const SItemList* list) {
  std::vector<std::string> names;
  if (list)
    for (int i = 0; i < list->count; ++i) names.emplace_back(list->names[i]);
  return names;
}

// The whole entry through the library's own calls, or "<none>" / "<damaged>".
std::string ReadEntry(CFileLibrary& library, const std::string& name) {
  auto file = library.OpenFile(name);
  if (!file) return "<none>";
  std::string bytes(size_t(file->GetSize()), '\0');
  int read = file->Read(bytes.data(), file->GetSize());
  // CloseFile takes the file over, so from here on the size comes from `bytes` and not from
  // `file`.
  library.CloseFile(std::move(file));
  // Read returns the number of bytes it delivered. A different number, such as the -1 of a failed
  // read, counts as damage.
  return read == int(bytes.size()) ? bytes : "<damaged>";
}

// Offsets of every central directory record ("PK\1\2") of a ZIP archive.
std::vector<size_t> CentralRecords(const std::string& zip) {
  // Searches the raw bytes, so it fits only archives whose entry data does not happen to contain
  // the signature.
  std::vector<size_t> offsets;
  for (size_t at = zip.find("PK\1\2"); at != std::string::npos; at = zip.find("PK\1\2", at + 1))
    offsets.push_back(at);
  return offsets;
}

// Overwrites four bytes in place, lowest first: 11 becomes 0B 00 00 00. The archive keeps its
// length, so the offsets found before stay valid.
void PutLittleEndian32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xff);
}

// Gives each test a freshly built pack that is already loaded. The asserts in SetUp stop a test
// whose pack could not be made.
class PackTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Names ending in a slash are folders, so these eight entries hold six files. "soundscape.txt"
    // shares its first letters with "Sounds/" to catch lookups that compare only a prefix. The PNG
    // text needs its explicit length of 6, because it contains a zero byte.
    const std::vector<SPackEntry> entries = {
        {"Sounds/", ""},
        {"Sounds/FX/Door.WAV", "door-bytes"},
        {"Sounds/Music/theme.ogg", "ogg-bytes"},
        {"soundscape.txt", "not in the folder"},
        {"usermenu_scr/a.png", std::string("\x89PNG\0\1", 6)},
        {"usermenu_scr/save/1.sav", "<Game/>"},
        {"usermenu_scr/empty/", ""},
        {"top.xml", std::string(5000, 'x')},
    };
    pack = dir / "graphics.pac";
    ASSERT_TRUE(vt::packer::BuildPackFromEntries(entries, pack));
    ASSERT_TRUE(library.Load(pack.c_str(), 4096));
  }

  ScratchDir dir;
  stdfs::path pack;
  CFileLibrary library;
};

} // namespace

TEST_F(PackTest, LooksUpWithEitherSeparatorAndAnyCase) {
  // The two folder entries are not counted.
  EXPECT_EQ(library.GetFileCount(), 6);
  const std::string bigText(5000, 'x');
  const std::pair<const char*, std::string> cases[] = {
      {"Sounds/FX/Door.WAV", "door-bytes"},
      {"sounds\\fx\\door.wav", "door-bytes"},
      {"SOUNDS/Fx\\DOOR.wav", "door-bytes"},
      {".\\sounds//music/./Theme.OGG", "ogg-bytes"},
      {"top.xml", bigText},
      {"sounds", "<none>"}, // a folder is not a file
      {"Sounds/FX", "<none>"},
      {"sounds/fx/door", "<none>"},
      {"door.wav", "<none>"},
      {"", "<none>"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(ReadEntry(library, name), expected) << name;
  auto png = library.OpenFile("USERMENU_SCR\\A.PNG");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->GetSize(), 6);
  // The name comes back as it is stored in the pack, not as it was asked for.
  EXPECT_EQ(png->GetName(), "usermenu_scr/a.png");
}

TEST_F(PackTest, ListsFoldersAndSubFolders) {
  // Folders carry a trailing slash, and the items come in the order in which the pack first
  // mentions them.
  EXPECT_EQ(Names(library.ListItems("")),
            (std::vector<std::string>{"Sounds/", "soundscape.txt", "usermenu_scr/", "top.xml"}));
  EXPECT_EQ(Names(library.ListItems("/")), Names(library.ListItems("")));
  EXPECT_EQ(Names(library.ListItems("sounds")), (std::vector<std::string>{"FX/", "Music/"}));
  EXPECT_EQ(Names(library.ListItems("SOUNDS\\fx\\")), (std::vector<std::string>{"Door.WAV"}));
  // "save/" has no entry of its own; it is known only from the path of 1.sav. "empty/" is the
  // opposite case, known only from its folder entry.
  EXPECT_EQ(Names(library.ListItems("usermenu_scr")),
            (std::vector<std::string>{"a.png", "save/", "empty/"}));
  EXPECT_EQ(Names(library.ListItems("usermenu_scr/save")), (std::vector<std::string>{"1.sav"}));
  EXPECT_TRUE(Names(library.ListItems("usermenu_scr/empty")).empty());
  library.FreeListing();
}

TEST_F(PackTest, AFolderListingNeedsTheWholeFolderName) {
  // "sound" is the start of "sounds/" and of "soundscape.txt", and names neither.
  EXPECT_TRUE(Names(library.ListItems("sound")).empty());
  EXPECT_TRUE(Names(library.ListItems("sounds/f")).empty());
  EXPECT_TRUE(Names(library.ListItems("usermenu")).empty());
  // A file's full name is not a folder either.
  EXPECT_TRUE(Names(library.ListItems("top.xml")).empty());
}

TEST_F(PackTest, AFailedLoadKeepsThePackThatWasOpen) {
  LogCapture log;
  EXPECT_FALSE(library.Load((dir / "missing.pac").c_str()));
  EXPECT_TRUE(log.Contains("missing.pac"));
  WriteFile(dir / "junk.pac", "this is not a zip archive at all");
  EXPECT_FALSE(library.Load((dir / "junk.pac").c_str()));
  // Both a missing file and an unreadable one must leave the loaded pack usable.
  EXPECT_TRUE(library.IsLoaded());
  EXPECT_EQ(ReadEntry(library, "sounds/fx/door.wav"), "door-bytes");
}

TEST_F(PackTest, AnEntryOfAReplacedPackCannotBeRead) {
  // This file stays open while its pack is replaced.
  auto file = library.OpenFile("top.xml");
  ASSERT_TRUE(file);
  ASSERT_TRUE(vt::packer::BuildPackFromEntries({{"top.xml", "other"}}, dir / "other.pac"));
  ASSERT_TRUE(library.Load((dir / "other.pac").c_str()));
  LogCapture log;
  std::string buffer(size_t(file->GetSize()), '\0');
  // The new pack also has a "top.xml", but with 5 bytes instead of 5000. The old file must fail
  // and not read from the new pack.
  EXPECT_EQ(file->Read(buffer.data(), file->GetSize()), -1);
  EXPECT_TRUE(log.Contains("replaced"));
  EXPECT_EQ(ReadEntry(library, "top.xml"), "other");
}

TEST_F(PackTest, ReadRefusesABufferTooSmall) {
  LogCapture log;
  auto file = library.OpenFile("top.xml");
  ASSERT_TRUE(file);
  std::string buffer(10, '\0');
  // The second argument is the room in the buffer. 10 bytes cannot take the 5000 of the entry, and
  // the read is refused instead of being cut short.
  EXPECT_EQ(file->Read(buffer.data(), 10), -1);
  // Here the size would be enough, but there is no buffer.
  EXPECT_EQ(file->Read(nullptr, 5000), -1);
  EXPECT_TRUE(log.Contains("top.xml"));
}

TEST_F(PackTest, LoadsFromMemoryAsFromAFile) {
  std::string bytes = ReadFile(pack);
  CFileLibrary fromMemory;
  ASSERT_TRUE(fromMemory.LoadFromMemory(bytes.data(), bytes.size(), "memory.pac"));
  bytes.assign(bytes.size(), '\0'); // the library keeps its own copy
  EXPECT_EQ(ReadEntry(fromMemory, "Sounds/FX/door.wav"), "door-bytes");
  EXPECT_EQ(Names(fromMemory.ListItems("usermenu_scr/save")), (std::vector<std::string>{"1.sav"}));
}

TEST(PackBadInput, UnreadablePackFilesAreRefusedWithALogLine) {
  ScratchDir dir;
  ASSERT_TRUE(
      vt::packer::BuildPackFromEntries({{"a.txt", std::string(300, 'a')}}, dir / "good.pac"));
  std::string good = ReadFile(dir / "good.pac");
  WriteFile(dir / "empty.pac", "");
  // A ZIP ends with the record that locates its directory, 22 bytes long when there is no comment,
  // so cutting 30 bytes removes it.
  WriteFile(dir / "truncated.pac", good.substr(0, good.size() - 30));
  // Only the start of the first entry is left, without any directory.
  WriteFile(dir / "headonly.pac", good.substr(0, 40));
  WriteFile(dir / "garbage.pac", std::string(200, '\x50'));
  // A folder with a pack's name is reported like a missing file, as the table below shows.
  stdfs::create_directories(dir / "folder.pac");

  const std::pair<const char*, const char*> cases[] = {
      {"missing.pac", "not found"},
      {"empty.pac", "empty"},
      {"truncated.pac", "not a readable ZIP"},
      {"headonly.pac", "not a readable ZIP"},
      {"garbage.pac", "not a readable ZIP"},
      {"folder.pac", "not found"},
  };
  for (const auto& [name, reason] : cases) {
    LogCapture log;
    // A new library for each row, so IsLoaded cannot be true because of an earlier one.
    CFileLibrary library;
    EXPECT_FALSE(library.Load((dir / name).c_str())) << name;
    EXPECT_FALSE(library.IsLoaded()) << name;
    EXPECT_TRUE(log.Contains(name) && log.Contains(reason)) << name;
    EXPECT_FALSE(library.OpenFile("a.txt")) << name;
    // ListItems returns a list even when nothing is loaded, so its count can be read directly.
    EXPECT_EQ(library.ListItems("")->count, 0) << name;
  }
  CFileLibrary library;
  EXPECT_FALSE(library.Load(nullptr));
  EXPECT_FALSE(library.LoadFromMemory(nullptr, 0, "nothing"));
}

TEST(PackBadInput, EntriesLeadingOutsideThePackAreSkippedAndLogged) {
  ScratchDir dir;
  CPackWriter writer;
  ASSERT_TRUE(writer.Create(dir / "hostile.pac"));
  // These names climb out with "..", start at a root, or carry a drive letter, with both kinds of
  // separator. "a/../../evil.txt" goes down one level and up two, so it ends above the pack
  // although it does not begin with "..".
  const char* hostile[] = {"../evil.txt",        "a/../../evil.txt", "/etc/evil.txt",
                           "\\abs\\evil.txt",    "C:/evil.txt",      "d:evil.txt",
                           "x\\..\\..\\evil.txt"};
  // AddRawEntry writes names that AddFile refuses, which is how such a pack can be made here at
  // all.
  for (const char* name : hostile) ASSERT_TRUE(writer.AddRawEntry(name, "evil", 4)) << name;
  ASSERT_TRUE(writer.AddRawEntry("fine/ok.txt", "ok", 2));
  ASSERT_TRUE(writer.AddRawEntry("Fine/OK.TXT", "second", 6)); // same name ignoring case
  ASSERT_TRUE(writer.Close());

  LogCapture log;
  CFileLibrary library;
  ASSERT_TRUE(library.Load((dir / "hostile.pac").c_str()));
  // Of the nine entries only the first "fine/ok.txt" counts. The repeated name is dropped, so the
  // first one's data stays.
  EXPECT_EQ(library.GetFileCount(), 1);
  EXPECT_EQ(ReadEntry(library, "fine/ok.txt"), "ok");
  for (const char* name : hostile) {
    EXPECT_TRUE(log.Contains(std::string("\"") + name + "\" leads outside")) << name;
    EXPECT_EQ(ReadEntry(library, name), "<none>") << name;
  }
  // A skipped entry is not kept under its bare file name either.
  EXPECT_EQ(ReadEntry(library, "evil.txt"), "<none>");
  EXPECT_EQ(Names(library.ListItems("")), (std::vector<std::string>{"fine/"}));
  EXPECT_TRUE(log.Contains("\"Fine/OK.TXT\" repeats \"fine/ok.txt\""));
}

TEST(PackBadInput, ImpossibleEntrySizesAreSkipped) {
  ScratchDir dir;
  // Stored entries, so each record's sizes sit at fixed offsets and are easy to damage.
  CPackWriter writer;
  ASSERT_TRUE(writer.Create(dir / "sizes.pac"));
  for (const char* name : {"huge.bin", "negative.bin", "bigger.bin", "fine.bin"})
    ASSERT_TRUE(writer.AddRawEntry(name, "0123456789", 10));
  ASSERT_TRUE(writer.Close());
  std::string bytes = ReadFile(dir / "sizes.pac");
  std::vector<size_t> records = CentralRecords(bytes);
  // The records are indexed below, so their number has to be certain first. They stand in the
  // order in which the entries were added.
  ASSERT_EQ(records.size(), 4u);
  // In a central directory record the uncompressed size is the four-byte field at offset 24.
  PutLittleEndian32(bytes, records[0] + 24, 0xFFFFFFF0u); // ~4 GB: no int can hold it
  PutLittleEndian32(bytes, records[1] + 24, 0x80000000u); // negative as an int
  // A stored entry is not compressed, so its two sizes must be equal, and 11 against 10 gives the
  // damage away.
  PutLittleEndian32(bytes, records[2] + 24, 11);          // one byte more than stored
  WriteFile(dir / "sizes.pac", bytes);

  LogCapture log;
  CFileLibrary library;
  // The load succeeds: a bad record costs its own entry, not the whole pack.
  ASSERT_TRUE(library.Load((dir / "sizes.pac").c_str()));
  EXPECT_EQ(library.GetFileCount(), 1);
  EXPECT_EQ(ReadEntry(library, "fine.bin"), "0123456789");
  for (const char* name : {"huge.bin", "negative.bin", "bigger.bin"}) {
    EXPECT_FALSE(library.OpenFile(name)) << name;
    EXPECT_TRUE(log.Contains(std::string("\"") + name + "\"")) << name;
  }
  EXPECT_TRUE(log.Contains("too large"));
  EXPECT_TRUE(log.Contains("cannot have"));
}

TEST(PackBadInput, ADeflatedEntryClaimingAHugeSizeIsSkipped) {
  ScratchDir dir;
  ASSERT_TRUE(
      vt::packer::BuildPackFromEntries({{"bomb.xml", std::string(64, 'x')}}, dir / "bomb.pac"));
  std::string bytes = ReadFile(dir / "bomb.pac");
  std::vector<size_t> records = CentralRecords(bytes);
  ASSERT_EQ(records.size(), 1u);
  // Deflate can shrink data only about a thousandfold, so the few bytes stored here cannot unpack
  // to this size. The claim can be refused before any memory is set aside for it.
  PutLittleEndian32(bytes, records[0] + 24, 100u * 1024 * 1024); // 100 MB from a few bytes
  WriteFile(dir / "bomb.pac", bytes);
  LogCapture log;
  CFileLibrary library;
  ASSERT_TRUE(library.Load((dir / "bomb.pac").c_str()));
  EXPECT_FALSE(library.OpenFile("bomb.xml"));
  EXPECT_TRUE(log.Contains("\"bomb.xml\" claims a size its data cannot have"));
}

TEST(PackBadInput, DamagedEntryDataFailsTheReadNotTheProgram) {
  ScratchDir dir;
  const std::string text(2000, 'q');
  ASSERT_TRUE(vt::packer::BuildPackFromEntries({{"a.txt", text}, {"b.png", "PNGDATA-PNGDATA"}},
                                               dir / "damaged.pac"));
  std::string bytes = ReadFile(dir / "damaged.pac");
  // b.png is stored: flip a byte of its data. a.txt is deflated: break its stream.
  size_t stored = bytes.find("PNGDATA-PNGDATA");
  ASSERT_NE(stored, std::string::npos);
  // The length is unchanged, so only the entry's checksum can reveal this byte.
  bytes[stored + 3] = 'X';
  // The first match is in the entry's local header, since the directory with its second copy of
  // the name stands at the end of the archive.
  size_t header = bytes.find("a.txt");
  ASSERT_NE(header, std::string::npos);
  // The data follows the five letters of the name. A deflate stream beginning with 0xFF announces
  // block type 3, which is reserved, so unpacking fails at once.
  for (size_t i = header + 5; i < header + 12; ++i) bytes[i] = char(0xff);
  WriteFile(dir / "damaged.pac", bytes);

  LogCapture log;
  CFileLibrary library;
  // The directory is intact, so loading succeeds and the damage appears only in the reads below.
  ASSERT_TRUE(library.Load((dir / "damaged.pac").c_str()));
  EXPECT_EQ(ReadEntry(library, "b.png"), "<damaged>");
  EXPECT_EQ(ReadEntry(library, "a.txt"), "<damaged>");
  EXPECT_TRUE(log.Contains("\"b.png\" is damaged"));
  EXPECT_TRUE(log.Contains("\"a.txt\" is damaged"));
}

TEST(PackWriter, RefusesNamesThatLeaveThePackOrRepeat) {
  ScratchDir dir;
  LogCapture log;
  CPackWriter writer;
  ASSERT_TRUE(writer.Create(dir / "out.pac"));
  // Besides names that lead outside, "" and "." are refused because they name no file.
  for (const char* name : {"../x", "/x", "C:\\x", "", ".", "a/../../x"})
    EXPECT_FALSE(writer.AddFile(name, "x", 1)) << name;
  EXPECT_TRUE(writer.AddFile("Dir\\File.txt", "x", 1));
  // Same name as the entry before, apart from the separator and the case.
  EXPECT_FALSE(writer.AddFile("dir/file.TXT", "y", 1));
  EXPECT_TRUE(log.Contains("must stay inside"));
  EXPECT_TRUE(log.Contains("already holds"));
  // Refused names do not spoil the writer: the pack can still be finished with the one good entry.
  ASSERT_TRUE(writer.Close());
  CFileLibrary library;
  ASSERT_TRUE(library.Load((dir / "out.pac").c_str()));
  EXPECT_EQ(ReadEntry(library, "dir/file.txt"), "x");
}

TEST(PackWriter, AFailedBuildLeavesTheOldPackInPlace) {
  ScratchDir dir;
  ASSERT_TRUE(vt::packer::BuildPackFromEntries({{"old.txt", "old"}}, dir / "graphics.pac"));
  std::string before = ReadFile(dir / "graphics.pac");
  // The first entry is fine and the second is refused, so the build fails after it has begun.
  EXPECT_FALSE(vt::packer::BuildPackFromEntries({{"new.txt", "new"}, {"../bad", "x"}},
                                                dir / "graphics.pac"));
  EXPECT_EQ(ReadFile(dir / "graphics.pac"), before);
  int entries = 0;
  // Counts everything in the folder; the old pack must be the only thing there.
  for ([[maybe_unused]] const auto& entry : stdfs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1); // no temporary left behind
}

// A pack with no entries is a valid archive and loads, unlike a file of zero bytes, which is
// refused. It is only worth a line in the log.
TEST(PackWriter, AnEmptyPackIsStillAPack) {
  ScratchDir dir;
  ASSERT_TRUE(vt::packer::BuildPackFromEntries({}, dir / "empty.pac"));
  LogCapture log;
  CFileLibrary library;
  ASSERT_TRUE(library.Load((dir / "empty.pac").c_str()));
  EXPECT_EQ(library.GetFileCount(), 0);
  EXPECT_EQ(library.ListItems("")->count, 0);
  EXPECT_TRUE(log.Contains("holds no files"));
}

TEST(Packer, PacksAWholeFolderInNameOrder) {
  ScratchDir dir;
  WriteFile(dir / "data/b.xml", "<b/>");
  WriteFile(dir / "data/A/pic.PNG", "png");
  WriteFile(dir / "data/A/deep/x.wav", "wav");
  stdfs::create_directories(dir / "data/Empty");
  vt::packer::SPackSummary summary;
  // The pack lands inside the folder it packs: it must not pack itself.
  ASSERT_TRUE(vt::packer::BuildPack(dir / "data", dir / "data/graphics.pac", &summary));
  EXPECT_EQ(summary.files, 3);
  // The folders are A, A/deep and Empty; the packed folder itself is not counted.
  EXPECT_EQ(summary.folders, 3);
  // 4 bytes of "<b/>" and 3 each of "png" and "wav".
  EXPECT_EQ(summary.bytes, 10u);
  CFileLibrary library;
  ASSERT_TRUE(library.Load((dir / "data/graphics.pac").c_str()));
  // b.xml was written first and is listed last, so the order does not follow creation.
  EXPECT_EQ(Names(library.ListItems("")), (std::vector<std::string>{"A/", "Empty/", "b.xml"}));
  EXPECT_EQ(Names(library.ListItems("a")), (std::vector<std::string>{"deep/", "pic.PNG"}));
  EXPECT_EQ(ReadEntry(library, "a\\DEEP\\x.wav"), "wav");
  EXPECT_EQ(ReadEntry(library, "graphics.pac"), "<none>");

  LogCapture log;
  // A source folder that does not exist fails the build, and the log names it.
  EXPECT_FALSE(vt::packer::BuildPack(dir / "nope", dir / "x.pac"));
  EXPECT_TRUE(log.Contains("nope"));
}

TEST(Packer, StoresCompressedFormatsAndDeflatesTheRest) {
  // The flag says whether the data gets deflated. Extensions match in any case, and a name without
  // one is compressed.
  const std::pair<const char*, bool> cases[] = {
      {"a.png", false}, {"b.JPG", false}, {"c.jpeg", false}, {"d.Ogg", false},
      {"e.wav", true},  {"f.xml", true},  {"g.anf", true},   {"noext", true},
  };
  for (const auto& [name, compress] : cases)
    EXPECT_EQ(vt::packer::ShouldCompress(name), compress) << name;
}
