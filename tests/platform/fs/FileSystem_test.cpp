#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "DataFolderLinks.h"
#include "FileWatch.h"
#include "TestSupport.h"
#include "platform/fs/FileSystem.h"

namespace stdfs = std::filesystem;
using vt::test::ReadFile;
using vt::test::ScratchDir;
using vt::test::WriteFile;

TEST(NormalizePath, SeparatorsRunsAndDotSegments) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"a\\b\\c.png", "a/b/c.png"},
      {"a//b\\\\c", "a/b/c"},
      {"./a/./b", "a/b"},
      {".\\usermenu_scr\\", "usermenu_scr/"},
      {"a/.", "a/"},
      {".", "."},
      {"./", "."},
      {"/", "/"},
      {"\\\\server\\share", "/server/share"},
      {"/abs/./x", "/abs/x"},
      {"../up/x", "../up/x"},
      {"a/../b", "a/../b"},
      {".hidden/.x", ".hidden/.x"},
      {"..a/b..", "..a/b.."},
      {"C:\\Games\\data", "C:/Games/data"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(vt::fs::NormalizePath(in), out) << in;
}

TEST(NoCaseText, LowerAndCompareOnlyAscii) {
  EXPECT_EQ(vt::fs::ToLowerAscii("Sounds/FX/Łódź.WAV"), "sounds/fx/Łódź.wav");
  EXPECT_TRUE(vt::fs::EqualsNoCase("UserMenu_Scr", "usermenu_scr"));
  EXPECT_FALSE(vt::fs::EqualsNoCase("abc", "abcd"));
  EXPECT_FALSE(vt::fs::EqualsNoCase("a[", "a{")); // '[' and '{' are not a case pair
  // UTF-8 letters are compared byte by byte: "Ł" and "ł" differ.
  EXPECT_FALSE(vt::fs::EqualsNoCase("Ł", "ł"));
}

TEST(IsSafeRelative, RejectsEveryWayOut) {
  const std::pair<const char*, bool> cases[] = {
      {"a.png", true},         {"sounds/fx/a.wav", true}, {"sounds\\fx\\a.wav", true},
      {"..a/b..", true},       {"a/./b", true},           {"", false},
      {"..", false},           {"../a", false},           {"a/../../b", false},
      {"a\\..\\b", false},     {"a/..", false},           {"/etc/passwd", false},
      {"\\windows\\x", false}, {"C:/x", false},           {"c:x", false},
  };
  for (const auto& [path, safe] : cases) EXPECT_EQ(vt::fs::IsSafeRelative(path), safe) << path;
}

// Names read from data: kept (resolved) when they stay inside their folder, refused when
// they leave it; the confined form of every name, refused or not, stays inside.
TEST(ResolveInside, KeepsNamesThatStayAndRefusesNamesThatLeave) {
  struct Row {
    const char* name;
    const char* resolved; // null: refused
    const char* confined;
  };
  const Row rows[] = {
      {"layer.png", "layer.png", "layer.png"},
      {"Pics\\Sub/layer.png", "Pics/Sub/layer.png", "Pics/Sub/layer.png"},
      {"a/../b.png", "b.png", "b.png"},
      {"a\\..\\b.png", "b.png", "b.png"},
      {"./a//b/./c", "a/b/c", "a/b/c"},
      {"a/b/", "a/b/", "a/b/"},
      {"..a/b..", "..a/b..", "..a/b.."},
      {"", "", ""},
      {".", "", ""},
      {"a/..", "", ""},
      {"..", nullptr, ""},
      {"../x", nullptr, "x"},
      {"a/../../b", nullptr, "b"},
      {"..\\..\\..\\etc\\passwd", nullptr, "etc/passwd"},
      {"a/..\\../b", nullptr, "b"},
      {"/etc/passwd", nullptr, "etc/passwd"},
      {"\\\\server\\share\\x", nullptr, "server/share/x"},
      {"C:\\Windows\\win.ini", nullptr, "Windows/win.ini"},
      {"c:x", nullptr, "x"},
      {"1:x", "1:x", "1:x"},
      {"ok/C:/x", "ok/C:/x", "ok/C:/x"},
      {"./C:/x", nullptr, "x"},
      {"a/../C:x", nullptr, "x"},
      {"C:C:x", nullptr, "x"},
  };
  for (const Row& row : rows) {
    const std::optional<std::string> resolved = vt::fs::ResolveInside(row.name);
    if (row.resolved)
      EXPECT_EQ(resolved.value_or("<refused>"), row.resolved) << row.name;
    else
      EXPECT_FALSE(resolved) << row.name << " gave " << *resolved;
    EXPECT_EQ(vt::fs::ConfineInside(row.name), row.confined) << row.name;
  }
  // A name ends at a NUL byte: what follows cannot smuggle a ".." past the check.
  EXPECT_EQ(vt::fs::ResolveInside(std::string("a\0/../../x", 11)).value_or("<refused>"), "a");
  EXPECT_FALSE(vt::fs::ResolveInside(std::string("..\0/a", 6)));
  EXPECT_EQ(vt::fs::ConfineInside(std::string("..\0/a", 6)), "");
}

class FindNoCaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFile(dir / "Data/UserMenu_Scr/Save/SaveConfig.xml", "<a/>");
    WriteFile(dir / "Data/Sounds/fx.wav", "RIFF");
  }
  ScratchDir dir;
};

TEST_F(FindNoCaseTest, ExactPathComesBackUnchanged) {
  auto exact = dir / "Data/Sounds/fx.wav";
  EXPECT_EQ(vt::fs::FindNoCase(exact), exact);
}

TEST_F(FindNoCaseTest, EveryLevelMatchesIgnoringCase) {
  auto found = vt::fs::FindNoCase(dir / "data/usermenu_scr/SAVE/saveconfig.XML");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir / "Data/UserMenu_Scr/Save/SaveConfig.xml");
}

TEST_F(FindNoCaseTest, BackslashesFromDataFilesAreSeparators) {
  auto found = vt::fs::FindNoCase(dir.Path().string() + "\\data\\sounds\\FX.wav");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir / "Data/Sounds/fx.wav");
}

TEST_F(FindNoCaseTest, MissingLevelsGiveNothing) {
  EXPECT_FALSE(vt::fs::FindNoCase(dir / "Data/Nope/fx.wav"));
  EXPECT_FALSE(vt::fs::FindNoCase(dir / "Data/Sounds/fx.wav/below"));
  EXPECT_FALSE(vt::fs::FindNoCase(""));
}

TEST_F(FindNoCaseTest, RelativePathsResolveAgainstTheWorkingFolder) {
  auto previous = stdfs::current_path();
  stdfs::current_path(dir.Path());
  auto found = vt::fs::FindNoCase("DATA/sounds/FX.WAV");
  stdfs::current_path(previous);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, stdfs::path("Data/Sounds/fx.wav"));
}

TEST(ReadWholeFile, ReadsBytesExactly) {
  ScratchDir dir;
  std::string bytes("a\0b\r\n\xff", 6);
  WriteFile(dir / "Bin.dat", bytes);
  std::vector<char> read;
  ASSERT_TRUE(vt::fs::ReadWholeFile(dir / "bin.DAT", read));
  EXPECT_EQ(std::string(read.begin(), read.end()), bytes);

  WriteFile(dir / "empty", "");
  ASSERT_TRUE(vt::fs::ReadWholeFile(dir / "empty", read));
  EXPECT_TRUE(read.empty());
}

TEST(ReadWholeFile, MissingFileOrFolderFailsAndLeavesNothing) {
  ScratchDir dir;
  stdfs::create_directories(dir / "folder");
  std::vector<char> read = {'x'};
  EXPECT_FALSE(vt::fs::ReadWholeFile(dir / "missing.xml", read));
  EXPECT_TRUE(read.empty());
  read = {'x'};
  EXPECT_FALSE(vt::fs::ReadWholeFile(dir / "folder", read));
  EXPECT_TRUE(read.empty());
}

TEST(ReadWholeFileBuffer, PadsWithZerosAndRefusesOversizedFiles) {
  ScratchDir dir;
  WriteFile(dir / "text.txt", "0123456789");
  size_t size = 0;
  auto buffer = vt::fs::ReadWholeFileBuffer(dir / "TEXT.txt", 3, 100, size);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::string(buffer.get(), 10), "0123456789");
  for (int i = 10; i < 13; ++i) EXPECT_EQ(buffer[i], '\0');

  size = 77;
  EXPECT_FALSE(vt::fs::ReadWholeFileBuffer(dir / "text.txt", 1, 9, size));
  EXPECT_FALSE(vt::fs::ReadWholeFileBuffer(dir / "none.txt", 1, 100, size));
  EXPECT_EQ(size, 77u);
}

// The read hook names the reader that opened each file: the innermost scope of the reading
// thread, "" outside any, the outer one again once an inner scope ends; a scope on another
// thread names nothing here.
TEST(ReaderScope, TheHookNamesTheInnermostReader) {
  ScratchDir dir;
  WriteFile(dir / "a.xml", "<a/>");
  vt::test::FileWatch watch;
  std::vector<char> bytes;
  size_t size = 0;
  auto readBoth = [&] {
    vt::fs::ReadWholeFile(dir / "a.xml", bytes);
    vt::fs::ReadWholeFileBuffer(dir / "a.xml", 0, 100, size);
  };
  readBoth();
  {
    vt::fs::CReaderScope location("the location reader");
    readBoth();
    {
      vt::fs::CReaderScope animation("the animation reader");
      readBoth();
      std::thread([&] { EXPECT_STREQ(vt::fs::CurrentReader(), ""); }).join();
    }
    readBoth();
  }
  readBoth();
  std::vector<std::string> readers;
  for (const vt::test::SFileRead& read : watch.ReadsWithReaders()) readers.push_back(read.reader);
  EXPECT_EQ(readers,
            (std::vector<std::string>{"", "", "the location reader", "the location reader",
                                      "the animation reader", "the animation reader",
                                      "the location reader", "the location reader", "", ""}));
  EXPECT_STREQ(vt::fs::CurrentReader(), "");
}

TEST(WriteFileAtomically, ReplacesTheWholeFileAndLeavesNoTemporary) {
  ScratchDir dir;
  WriteFile(dir / "1.sav", "an old and much longer save file");
  ASSERT_TRUE(vt::fs::WriteFileAtomically(dir / "1.sav", std::string_view("new")));
  EXPECT_EQ(ReadFile(dir / "1.sav"), "new");
  ASSERT_TRUE(vt::fs::WriteFileAtomically(dir / "empty.sav", std::string_view("")));
  EXPECT_TRUE(stdfs::exists(dir / "empty.sav"));
  EXPECT_EQ(stdfs::file_size(dir / "empty.sav"), 0u);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : stdfs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 2);
}

// The replaced file's permissions stay; a read-only file, which renaming over it would replace
// for anyone (and which root could write anyway), is refused, found by its name in any case.
TEST(WriteFileAtomically, KeepsTheModeAndRefusesReadOnlyFiles) {
  ScratchDir dir;
  const auto modeOf = [](const stdfs::path& path) {
    return stdfs::status(path).permissions() & stdfs::perms::mask;
  };
  using stdfs::perms;
  WriteFile(dir / "shared.xml", "old");
  stdfs::permissions(dir / "shared.xml",
                     perms::owner_read | perms::owner_write | perms::group_read);
  ASSERT_TRUE(vt::fs::WriteFileAtomically(dir / "shared.xml", std::string_view("new")));
  EXPECT_EQ(ReadFile(dir / "shared.xml"), "new");
  EXPECT_EQ(modeOf(dir / "shared.xml"), perms::owner_read | perms::owner_write | perms::group_read);

  WriteFile(dir / "Quay.xml", "the author's locked file");
  stdfs::permissions(dir / "Quay.xml", perms::owner_read | perms::group_read | perms::others_read);
  for (const char* name : {"Quay.xml", "quay.xml", "QUAY.XML"}) {
    vt::test::LogCapture log;
    EXPECT_FALSE(vt::fs::WriteFileAtomically(dir / name, std::string_view("over it"))) << name;
    EXPECT_TRUE(log.Contains("Quay.xml\" is read-only")) << name;
  }
  EXPECT_EQ(ReadFile(dir / "Quay.xml"), "the author's locked file");
  EXPECT_EQ(modeOf(dir / "Quay.xml"), perms::owner_read | perms::group_read | perms::others_read);
  EXPECT_FALSE(stdfs::exists(dir / "quay.xml.tmp") || stdfs::exists(dir / "quay.xml"));
}

// A removal holds to the writes' rules: a file or a link goes (never the link's target), a
// name in another case finds the file, nothing there is no failure, and a read-only file or
// a folder is refused with a warning.
TEST(RemoveFile, RemovesFilesAndLinksButNotReadOnlyFilesNorFolders) {
  ScratchDir dir;
  WriteFile(dir / "save_01.xml", "game");
  EXPECT_TRUE(vt::fs::RemoveFile(dir / "SAVE_01.XML"));
  EXPECT_FALSE(stdfs::exists(dir / "save_01.xml"));
  EXPECT_TRUE(vt::fs::RemoveFile(dir / "save_01.xml"));
  WriteFile(dir / "target.xml", "kept");
  stdfs::create_symlink(dir / "target.xml", dir / "link.xml");
  EXPECT_TRUE(vt::fs::RemoveFile(dir / "link.xml"));
  EXPECT_FALSE(stdfs::is_symlink(dir / "link.xml"));
  EXPECT_EQ(ReadFile(dir / "target.xml"), "kept");

  WriteFile(dir / "locked.xml", "kept");
  stdfs::permissions(dir / "locked.xml", stdfs::perms::owner_read);
  EXPECT_TRUE(vt::fs::IsReadOnlyFile(dir / "locked.xml"));
  EXPECT_FALSE(vt::fs::IsReadOnlyFile(dir / "target.xml"));
  stdfs::create_directories(dir / "folder");
  for (const char* name : {"locked.xml", "folder"}) {
    vt::test::LogCapture log;
    EXPECT_FALSE(vt::fs::RemoveFile(dir / name)) << name;
    EXPECT_TRUE(log.Contains(std::string(name) + "\" is not removed")) << name;
  }
  EXPECT_EQ(ReadFile(dir / "locked.xml"), "kept");
  EXPECT_TRUE(stdfs::is_directory(dir / "folder"));
}

// A read opens first and judges what it opened: a FIFO opens at once without a writer and is
// refused, so a file swapped for one after any look cannot hang a reader. A regular file's
// length is the one of the file opened.
TEST(OpenRegularFile, AFifoIsRefusedWithoutWaiting) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe.xml").c_str(), 0600), 0);
  EXPECT_EQ(vt::fs::OpenRegularFile(dir / "pipe.xml"), -1);
  std::vector<char> bytes;
  EXPECT_FALSE(vt::fs::ReadWholeFile(dir / "pipe.xml", bytes));
  WriteFile(dir / "a.xml", "abc");
  size_t length = 0;
  const int descriptor = vt::fs::OpenRegularFile(dir / "a.xml", &length);
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(length, 3u);
  ::close(descriptor);
}

TEST(WriteFileAtomically, FailureKeepsTheOldContentAndCleansUp) {
  ScratchDir dir;
  // The target is a folder that holds a file: the rename must fail.
  WriteFile(dir / "slot/keep.txt", "kept");
  EXPECT_FALSE(vt::fs::WriteFileAtomically(dir / "slot", std::string_view("data")));
  EXPECT_EQ(ReadFile(dir / "slot/keep.txt"), "kept");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : stdfs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1);
  // A folder that does not exist.
  EXPECT_FALSE(vt::fs::WriteFileAtomically(dir / "no/such/folder/x", std::string_view("x")));
}

TEST(WriteFileAtomically, BackslashPathsAndOtherCaseLandInTheFolder) {
  ScratchDir dir;
  stdfs::create_directories(dir / "Save");
  WriteFile(dir / "Save/Slot1.SAV", "old");
  ASSERT_TRUE(vt::fs::WriteFileAtomically(dir.Path().string() + "\\save\\slot1.sav",
                                          std::string_view("new")));
  EXPECT_EQ(ReadFile(dir / "Save/Slot1.SAV"), "new"); // the existing file, not a twin
  ASSERT_TRUE(
      vt::fs::WriteFileAtomically(dir.Path().string() + "\\SAVE\\2.sav", std::string_view("two")));
  EXPECT_EQ(ReadFile(dir / "Save/2.sav"), "two");
  int entries = 0;
  for (const auto& entry : stdfs::recursive_directory_iterator(dir.Path())) {
    EXPECT_EQ(entry.path().filename().string().find('\\'), std::string::npos) << entry.path();
    ++entries;
  }
  EXPECT_EQ(entries, 3);
}

TEST(WriteFileAtomically, TemporaryNamesAreToldFromData) {
  const std::pair<const char*, bool> cases[] = {
      {"1.sav.tmp123.0", true}, {"saves_map.xml.tmp7.12", true}, {"1.sav", false},
      {"1.sav.tmp", false},     {"1.sav.tmp12", false},          {"1.sav.tmpx.1", false},
      {".tmp1.2", false},       {"notes.tmp.txt", false},        {"a.tmp1.2.3", false},
  };
  for (const auto& [name, temporary] : cases)
    EXPECT_EQ(vt::fs::IsWriteTemporary(name), temporary) << name;
}

TEST(WriteFileAtomically, LeftoversOfKilledWritesAreRemovedByTheNextWriteOrAtStart) {
  ScratchDir dir;
  // Written by processes that have ended: Linux never gives a process a number above 2^22.
  WriteFile(dir / "1.sav.tmp4194399.0", "half");
  WriteFile(dir / "1.sav2.tmp4194399.0", "another file's");
  WriteFile(dir / "2.sav.tmp4194398.4", "half");
  ASSERT_TRUE(vt::fs::WriteFileAtomically(dir / "1.sav", std::string_view("whole")));
  EXPECT_FALSE(stdfs::exists(dir / "1.sav.tmp4194399.0"));
  EXPECT_TRUE(stdfs::exists(dir / "1.sav2.tmp4194399.0")); // only the written file's own
  EXPECT_EQ(vt::fs::RemoveLeftoverTemporaries(dir.Path()), 2);
  EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.Path()), stdfs::directory_iterator()), 1);
  EXPECT_EQ(vt::fs::RemoveLeftoverTemporaries(dir / "missing"), 0);
}

TEST(WriteFileAtomically, AFailureAtAnyStepKeepsTheOldFileAndNoTemporary) {
  for (int fail = 0; fail < vt::fs::kWriteStepCount; ++fail) {
    SCOPED_TRACE(fail);
    ScratchDir dir;
    WriteFile(dir / "slot", "old");
    int step = 0;
    vt::fs::SetWriteStepHook([&](vt::fs::EWriteStep, const stdfs::path&) {
      return step++ == fail ? vt::fs::EWriteStepAction::Fail : vt::fs::EWriteStepAction::Continue;
    });
    const bool written = vt::fs::WriteFileAtomically(dir / "slot", std::string_view("new"));
    vt::fs::SetWriteStepHook({});
    // Past the rename only the folder's sync is left: the file is replaced.
    const bool replaced = fail > static_cast<int>(vt::fs::EWriteStep::Rename);
    EXPECT_EQ(written, replaced);
    EXPECT_EQ(ReadFile(dir / "slot"), replaced ? "new" : "old");
    EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.Path()), stdfs::directory_iterator()), 1);
  }
}

TEST_F(DataFolderLinks, AFileIsReadOnlyWhenItsRealPathLiesInsideTheDataFolder) {
  struct Row {
    stdfs::path path;
    const char* expected; // "<refused>" when nothing may be read
    bool warned;          // a warning names the file
  } rows[] = {
      {data / "picture.png", "<refused>", true},    // a file link leading out
      {data / "hall/hall.xml", "<refused>", true},  // a file in a folder link leading out
      {data / "HALL\\Hall.xml", "<refused>", true}, // the same, found ignoring case
      {data / "sub/../hall/hall.xml", "<refused>", true},
      {data / "fifo.xml", "<refused>", false}, // not a regular file: never opened
      {data / "alias.xml", "<Game/>", false},  // a link that stays inside
      {data / "act.xml", "<Game/>", false},
      {player / "options.xml", "the player's own file", false}, // the player's own link
  };
  stdfs::create_directories(data / "sub");
  for (const Row& row : rows) {
    vt::test::FileWatch watch;
    vt::test::LogCapture log;
    std::vector<char> bytes;
    const bool read = vt::fs::ReadWholeFile(row.path, bytes);
    size_t size = 0;
    const bool buffered = vt::fs::ReadWholeFileBuffer(row.path, 1, 1000, size) != nullptr;
    EXPECT_EQ(read ? std::string(bytes.begin(), bytes.end()) : "<refused>", row.expected)
        << row.path;
    EXPECT_EQ(buffered, read) << row.path;
    // Nothing named through the data folder was opened outside it; the player's link was.
    if (row.path.string().rfind(data.string(), 0) == 0)
      EXPECT_EQ(watch.Outside({data}), std::vector<std::string>()) << row.path;
    else
      EXPECT_EQ(watch.Read().size(), 2u) << row.path;
    EXPECT_EQ(log.Contains("leads out of the data folder"), row.warned) << row.path;
    if (row.warned) EXPECT_TRUE(log.Contains(data.filename().string() + "/")) << row.path;
  }
  // Only the data folder is confined: with none set, the link is read as before.
  vt::fs::SetDataFolder({});
  std::vector<char> bytes;
  EXPECT_TRUE(vt::fs::ReadWholeFile(data / "picture.png", bytes));
}

TEST_F(DataFolderLinks, LiesInsideResolvesLinksOnBothSides) {
  const std::pair<stdfs::path, bool> rows[] = {
      {data / "act.xml", true},
      {data / "alias.xml", true},
      {data / "picture.png", false},
      {data / "hall", false},
      {data / "hall/new.xml", false},
      {data / "new/file.xml", true},
      {data / "../outside/secret.txt", false},
      {data, true},
      {outside / "secret.txt", false},
  };
  for (const auto& [path, inside] : rows) EXPECT_EQ(vt::fs::LiesInside(path, data), inside) << path;
  EXPECT_FALSE(vt::fs::LiesInside(data / "act.xml", dir / "missing"));
}

// The data folder's judgement, which resolves a path only when a part below the folder may be a
// link, says what resolving it whole says, for every kind of part at every depth.
TEST_F(DataFolderLinks, LeadingOutOfTheDataFolderIsWhatResolvingThePathSays) {
  vt::test::WriteFile(data / "deep/er/file.xml", "<Location/>");
  vt::test::WriteFile(outside / "file.xml", "<Location/>");
  stdfs::create_directory_symlink(outside / "hall", data / "deep/er/away");
  stdfs::create_directory_symlink(data / "deep", data / "near");
  const std::pair<stdfs::path, bool> rows[] = {
      {data / "act.xml", false},
      {data / "deep/er/file.xml", false},
      {data / "deep/./er//file.xml", false},
      {data / "deep/er/missing.xml", false},  // not there yet, judged by its folder
      {data / "deep/er/away/hall.xml", true}, // a folder link two levels down
      {data / "deep/er/away/", true},
      {data / "deep/er/away", true},
      {data / "near/er/file.xml", false}, // a link that stays inside
      {data / "near/er/away/hall.xml", true},
      {data / "deep/er/away/../file.xml", true}, // ".." after the link leaves with it
      {data / "act.xml/inner.xml", false},       // under a file: judged by the part that is there
      {data / "hall", true},
      {data, false},
      {outside / "secret.txt", false}, // not named through the data folder
  };
  for (const auto& [path, leads] : rows) {
    EXPECT_EQ(vt::fs::LeadsOutOfDataFolder(path), leads) << path;
    const bool named = stdfs::path(path).lexically_normal().string().rfind(data.string(), 0) == 0;
    if (named)
      EXPECT_EQ(vt::fs::LeadsOutOfDataFolder(path), !vt::fs::LiesInside(path, data)) << path;
  }
  // The same through a relative path from the data folder's parent.
  const stdfs::path before = stdfs::current_path();
  stdfs::current_path(dir.Path());
  EXPECT_FALSE(vt::fs::LeadsOutOfDataFolder("data/deep/er/file.xml"));
  EXPECT_TRUE(vt::fs::LeadsOutOfDataFolder("data/deep/er/away/hall.xml"));
  stdfs::current_path(before);
}

// Everything the program writes: never through a link (the file behind it stays as it was),
// never into a special file (nothing waits on a FIFO), and in the data folder never through
// a folder link that leads out of it.
TEST_F(DataFolderLinks, AnAtomicWriteNeverGoesThroughALinkOrIntoASpecialFile) {
  stdfs::create_symlink(dir / "nowhere.txt", data / "dangling.xml");
  struct Row {
    stdfs::path path;
    const char* warning; // empty: written
  } rows[] = {
      {data / "picture.png", "is a link"},     // the editor's picture file, linked out
      {data / "dangling.xml", "is a link"},    // a link to a file not there yet
      {data / "fifo.xml", "is a link"},        // a link to a FIFO
      {dir / "fifo", "is not a regular file"}, // the FIFO itself
      {data / "hall/hall.xml", "leads out of the data folder"}, // a location folder link
      {player / "options.xml", "is a link"}, // the player's link is not written through
      {data / "act.xml", ""},
      {data / "new.anf", ""},
  };
  for (const Row& row : rows) {
    vt::test::LogCapture log;
    const bool written = vt::fs::WriteFileAtomically(row.path, std::string_view("written"));
    EXPECT_EQ(written, !*row.warning) << row.path;
    if (*row.warning) {
      EXPECT_TRUE(log.Contains(row.warning)) << row.path;
      EXPECT_TRUE(log.Contains(row.path.filename().string())) << row.path;
    } else {
      EXPECT_EQ(ReadFile(row.path), "written") << row.path;
    }
  }
  EXPECT_EQ(ReadFile(outside / "secret.txt"), "the player's own file");
  EXPECT_EQ(ReadFile(outside / "hall/hall.xml"), "<Location/>");
  EXPECT_FALSE(stdfs::exists(dir / "nowhere.txt"));
  EXPECT_TRUE(stdfs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(stdfs::is_symlink(data / "picture.png"));
  // No temporary is left anywhere.
  for (const auto& entry : stdfs::recursive_directory_iterator(dir.Path()))
    EXPECT_FALSE(vt::fs::IsWriteTemporary(entry.path().filename().string())) << entry.path();
}

TEST(ExecutableFolder, HoldsTheRunningProgram) {
  stdfs::path folder = vt::fs::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(stdfs::exists(folder / "platform_fs_tests")); // the program of this folder's tests
}
