#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>

#include "CleanWorld.h"
#include "FileWatch.h"
#include "TestSupport.h"
#include "foundation/AppConfig.h"
#include "foundation/ResourcePacks.h"
#include "packer/Packer.h"
#include "platform/fs/FileSystem.h"

namespace stdfs = std::filesystem;
using vt::packer::BuildPackFromEntries;
using vt::test::LogCapture;
using vt::test::ReadFile;
using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

using Names = std::list<std::string>;

// A whole file through the reader, or "<null>".
std::string Read(CPackReader& reader, const std::string& name) {
  void* data = nullptr;
  int size = -7;
  if (!reader.ReadFile(name.c_str(), &data, &size)) return "<null>";
  std::string bytes(static_cast<char*>(data), size_t(size));
  CPackReader::FreeBuffer(data);
  return bytes;
}

Names Sorted(Names names) {
  names.sort();
  return names;
}

// A resource folder with both packs and loose folders of the same layout, and a working
// folder whose "appsettings.xml" points at it. Tests run in the working folder.
class ResourcePacksTest : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    previousFolder = stdfs::current_path();
    res = dir / "res";
    ASSERT_TRUE(BuildPackFromEntries(
        {
            {"usermenu_scr/a.png", "pack a.png"},
            {"usermenu_scr/only_pack.xml", "pack only"},
            {"usermenu_scr/save/savenames.xml", "<Names/>"},
            {"usermenu_scr/ten.txt", "0123456789"},
            {"locations/hall/hall.xml", "<Location/>"},
        },
        res / "graphics.pac"));
    ASSERT_TRUE(BuildPackFromEntries({{"Sounds/Fx/door.wav", "pack door"}}, res / "sounds.pac"));
    WriteFile(res / "usermenu_scr/a.png", "disk a.png");
    WriteFile(res / "usermenu_scr/only_disk.xml", "disk only");
    WriteFile(res / "usermenu_scr/options/optionsconfig.xml", "<Options/>");
    WriteFile(res / "Sounds/Fx/door.wav", "disk door");
    WriteFile(res / "Sounds/Fx/knock.wav", "disk knock");
    WriteSettings("<AppSettings><resource_path>" + res.string() + "</resource_path></AppSettings>");
    stdfs::current_path(dir.Path());
  }

  void TearDown() override {
    vt::test::ReleaseWorld();
    stdfs::current_path(previousFolder);
  }

  void WriteSettings(const std::string& xml) { WriteFile(dir / "appsettings.xml", xml); }

  CResourcePacks* OpenPacks() {
    CResourcePacks* packs = CResourcePacks::GetInstance();
    packs->OpenPacks();
    return packs;
  }

  ScratchDir dir;
  stdfs::path res;
  stdfs::path previousFolder;
};

} // namespace

TEST_F(ResourcePacksTest, TheResourceFolderComesFromTheSettings) {
  CResourcePacks* packs = OpenPacks();
  EXPECT_EQ(packs->GetPath(), res.string());
  ASSERT_NE(packs->GetPack(0), nullptr);
  ASSERT_NE(packs->GetPack(1), nullptr);
  EXPECT_TRUE(packs->GetPack(0)->IsLoaded());
  EXPECT_TRUE(packs->GetPack(1)->IsLoaded());
  EXPECT_EQ(packs->GetPack(0)->GetPackPrefix(), res.string() + "/");
  EXPECT_EQ(packs->GetPack(2), nullptr);
  EXPECT_EQ(packs->GetPack(-1), nullptr);
  EXPECT_STREQ(g_PackNames[0], "graphics.pac");
  EXPECT_STREQ(g_PackNames[1], "sounds.pac");
}

TEST_F(ResourcePacksTest, ANamedSettingsFileRootsItsRelativeResourcePath) {
  // The game names its settings file once at start; the working folder plays no part. The
  // resource folder stays inside the game's folder: one that leads out is refused with a
  // warning and the game's folder serves.
  const stdfs::path game = dir / "game";
  stdfs::create_directories(game / "data");
  stdfs::create_directory_symlink(res, game / "out"); // a folder link leading out
  struct Row {
    std::string resourcePath;
    stdfs::path expected;
    bool refused = false; // with a warning naming it
  };
  const Row rows[] = {
      {"", game},                                // none: the settings file's own folder
      {".", game},                               // the same, named
      {"data", game / "data"},                   // relative to the settings file's folder
      {".\\data\\", game / "data"},              // written with backslashes and a trailing one
      {"x/../data", game / "data"},              // climbing back inside
      {(game / "data").string(), game / "data"}, // absolute, inside the game's folder
      {"../res", game, true},                    // leading out
      {"..\\res\\", game, true},                 // leading out, with backslashes
      {"data/../../res", game, true},            // leading out after a step in
      {res.string(), game, true},                // absolute, elsewhere
      {"/", game, true},                         // the root
      {"out", game, true},                       // inside by name, outside through a link
  };
  for (const Row& row : rows) {
    WriteFile(game / "appsettings.xml",
              "<AppSettings><resource_path>" + row.resourcePath + "</resource_path></AppSettings>");
    CResourcePacks::SetSettingsFile((game / "appsettings.xml").string());
    LogCapture log;
    EXPECT_EQ(CResourcePacks::GetInstance()->GetPath(), row.expected.lexically_normal().string())
        << row.resourcePath;
    EXPECT_EQ(log.Contains("\"" + row.resourcePath + "\" leads out of the game's folder"),
              row.refused)
        << row.resourcePath;
    CResourcePacks::Release();
  }
  // Without a named settings file the working folder is the game's folder.
  CResourcePacks::SetSettingsFile("");
  for (const Row& row :
       {Row{".", "."}, Row{"res", "res"}, Row{"../res", vt::fs::ExecutableFolder(), true}}) {
    WriteSettings("<AppSettings><resource_path>" + row.resourcePath +
                  "</resource_path></AppSettings>");
    LogCapture log;
    EXPECT_EQ(CResourcePacks::GetInstance()->GetPath(), row.expected.string()) << row.resourcePath;
    EXPECT_EQ(log.Contains("leads out of the game's folder"), row.refused) << row.resourcePath;
    CResourcePacks::Release();
  }
}

TEST_F(ResourcePacksTest, WithoutAResourcePathTheExecutablesFolderServes) {
  const char* settings[] = {
      "<AppSettings><Edit>1</Edit></AppSettings>",
      "<AppSettings><resource_path></resource_path></AppSettings>",
      "<AppSettings><resource_path>", // malformed
  };
  for (const char* xml : settings) {
    WriteSettings(xml);
    EXPECT_EQ(CResourcePacks::GetInstance()->GetPath(), vt::fs::ExecutableFolder().string()) << xml;
    CResourcePacks::Release();
  }
  stdfs::remove(dir / "appsettings.xml");
  CResourcePacks* packs = CResourcePacks::GetInstance();
  EXPECT_EQ(packs->GetPath(), vt::fs::ExecutableFolder().string());
  // A tool without settings points the packs at a folder itself.
  packs->SetPath(res.string());
  packs->OpenPacks();
  EXPECT_TRUE(packs->GetPack(0)->IsLoaded());
  EXPECT_TRUE(packs->GetPack(1)->IsLoaded());
}

// A data folder someone else unpacked may hold links to files and folders anywhere: the
// reader reads a file only when its real path lies inside the resource folder, and says
// which file it refused. A link that stays inside is followed.
TEST_F(ResourcePacksTest, LinksLeadingOutOfTheResourceFolderAreNotRead) {
  const stdfs::path outside = dir / "outside";
  WriteFile(outside / "secret.png", "secret picture");
  WriteFile(outside / "act.xml", "<Game secret='1'/>");
  WriteFile(outside / "cellar/cellar.xml", "<Location secret='1'/>");
  stdfs::create_symlink(outside / "secret.png", res / "usermenu_scr/linked.png");
  stdfs::create_symlink(outside / "act.xml", res / "prolog.xml");
  stdfs::create_directory_symlink(outside / "cellar", res / "locations_cellar");
  stdfs::create_directories(res / "locations");
  stdfs::create_directory_symlink(outside / "cellar", res / "locations/cellar");
  stdfs::create_symlink(res / "usermenu_scr/only_disk.xml", res / "usermenu_scr/alias.xml");
  CResourcePacks* packs = OpenPacks();
  packs->SetEditorMode(true);
  CPackReader& graphics = *packs->GetPack(CResourcePacks::GraphicsPack);
  graphics.SetCurrentDir(res.c_str());
  struct Row {
    const char* name;
    const char* expected;
    const char* named; // the file a warning names; "" when none is refused
  } rows[] = {
      {"usermenu_scr/linked.png", "<null>",
       "usermenu_scr/linked.png"},             // a picture linked from outside
      {"prolog.xml", "<null>", "/prolog.xml"}, // an act file linked from outside
      {"locations/cellar/cellar.xml", "<null>",
       "locations/cellar/cellar.xml"}, // a whole location folder
      {"LOCATIONS_CELLAR\\Cellar.xml", "<null>",
       "locations_cellar/cellar.xml"},             // found ignoring case
      {"usermenu_scr/alias.xml", "disk only", ""}, // a link that stays inside
      {"usermenu_scr/only_disk.xml", "disk only", ""},
  };
  for (const Row& row : rows) {
    vt::test::FileWatch watch;
    LogCapture log;
    EXPECT_EQ(Read(graphics, row.name), row.expected) << row.name;
    EXPECT_EQ(watch.Outside({res}), std::vector<std::string>()) << row.name;
    EXPECT_EQ(log.Contains("leads out of the data folder"), *row.named != '\0') << row.name;
    if (*row.named) EXPECT_TRUE(log.Contains(std::string(row.named) + "\" leads out")) << row.name;
  }
  // A linked folder is not listed either; its name in the listing of its parent is harmless.
  LogCapture log;
  EXPECT_TRUE(graphics.ListFiles("locations/cellar").empty());
  EXPECT_TRUE(log.Contains("locations/cellar\" leads out of the data folder"));
  EXPECT_TRUE(graphics.ListFiles("usermenu_scr").size() > 2);
}

// A long sound's header is read before the sound is: by the same rules as the whole read, so
// a link leading out of the data folder gives neither its start nor its size, and what is
// read is told to the read hook.
TEST_F(ResourcePacksTest, TheStartAndSizeOfAFileAreReadByTheRulesOfAWholeRead) {
  const stdfs::path outside = dir / "outside";
  WriteFile(outside / "big.wav", "RIFF secret samples");
  stdfs::create_symlink(outside / "big.wav", res / "Sounds/Fx/big.wav");
  CPackReader& sounds = *OpenPacks()->GetPack(CResourcePacks::SoundsPack);
  sounds.SetCurrentDir(res.c_str());

  vt::test::FileWatch watch;
  LogCapture log;
  std::string startRefusal, wholeRefusal;
  EXPECT_EQ(sounds.ReadFileStart("Sounds/Fx/big.wav", 4096, &startRefusal), "");
  EXPECT_EQ(sounds.FileSize("Sounds/Fx/big.wav"), std::nullopt);
  void* data = nullptr;
  int size = 0;
  EXPECT_EQ(sounds.ReadFile("Sounds/Fx/big.wav", &data, &size, &wholeRefusal), nullptr);
  EXPECT_EQ(startRefusal, "it is a link leading out of the data folder");
  EXPECT_EQ(startRefusal, wholeRefusal);
  EXPECT_EQ(log.Count("big.wav\" leads out of the data folder"), 2) << "each read says it";
  EXPECT_TRUE(watch.ReadsWithReaders().empty());

  // A file the pack does not hold: its start from the disk, told to the read hook.
  std::string refusal = "stale";
  EXPECT_EQ(sounds.ReadFileStart("Sounds/Fx/knock.wav", 4, &refusal), "disk");
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(sounds.FileSize("Sounds/Fx/knock.wav"), 10u);
  ASSERT_EQ(watch.ReadsWithReaders().size(), 1u);
  EXPECT_EQ(watch.ReadsWithReaders()[0].file.filename(), "knock.wav");
  EXPECT_EQ(watch.Outside({res}), std::vector<std::string>());
}

TEST_F(ResourcePacksTest, TheModeDecidesWhetherPackOrDiskComesFirst) {
  CResourcePacks* packs = OpenPacks();
  CPackReader& graphics = *packs->GetPack(CResourcePacks::GraphicsPack);
  CPackReader& sounds = *packs->GetPack(CResourcePacks::SoundsPack);
  graphics.SetCurrentDir((res / "usermenu_scr").c_str());
  sounds.SetCurrentDir((res / "Sounds").c_str());
  struct Row {
    bool editor;
    CPackReader* reader;
    const char* name;
    const char* expected;
  } rows[] = {
      {false, &graphics, "a.png", "pack a.png"},
      {true, &graphics, "a.png", "disk a.png"},
      {false, &graphics, "only_pack.xml", "pack only"},
      {true, &graphics, "only_pack.xml", "pack only"},
      {false, &graphics, "only_disk.xml", "disk only"},
      {true, &graphics, "only_disk.xml", "disk only"},
      {false, &sounds, "Fx/door.wav", "pack door"},
      {true, &sounds, "Fx/door.wav", "pack door"},
      {true, &sounds, "fx\\KNOCK.wav", "disk knock"},
      {false, &graphics, "nowhere.png", "<null>"},
      {true, &graphics, "nowhere.png", "<null>"},
  };
  for (const Row& row : rows) {
    packs->SetEditorMode(row.editor);
    EXPECT_EQ(Read(*row.reader, row.name), row.expected)
        << row.name << (row.editor ? " in editor mode" : " in game mode");
  }
  EXPECT_TRUE(sounds.IsPackFirst());
}

TEST_F(ResourcePacksTest, BackslashesAndLetterCaseFindTheSameFile) {
  CPackReader& graphics = *OpenPacks()->GetPack(0);
  graphics.SetCurrentDir((res.string() + "\\UserMenu_Scr").c_str());
  EXPECT_EQ(Read(graphics, "A.PNG"), "pack a.png");
  EXPECT_EQ(Read(graphics, "SAVE\\SaveNames.XML"), "<Names/>");
  graphics.UseDiskFirst();
  EXPECT_EQ(Read(graphics, "A.PNG"), "disk a.png");
  EXPECT_EQ(Read(graphics, "Options\\OPTIONSCONFIG.xml"), "<Options/>");
  void* data = nullptr;
  int size = 0;
  ASSERT_TRUE(graphics.ReadFileFromPath((res.string() + "\\locations\\HALL\\hall.xml").c_str(),
                                        &data, &size));
  EXPECT_EQ(std::string(static_cast<char*>(data), size_t(size)), "<Location/>");
  CPackReader::FreeBuffer(data);
}

TEST_F(ResourcePacksTest, ATextReadEndsWithANulCountedInTheSize) {
  CPackReader& graphics = *OpenPacks()->GetPack(0);
  WriteFile(res / "usermenu_scr/ten_disk.txt", "abcdefghij");
  graphics.SetCurrentDir((res / "usermenu_scr").c_str());
  const std::pair<const char*, const char*> cases[] = {{"ten.txt", "0123456789"},
                                                       {"ten_disk.txt", "abcdefghij"}};
  for (const auto& [name, content] : cases) {
    char* text = nullptr;
    int size = 0;
    ASSERT_EQ(graphics.ReadTextFile(name, &text, &size), text) << name;
    ASSERT_NE(text, nullptr) << name;
    EXPECT_EQ(size, 11) << name;
    EXPECT_EQ(text[10], '\0') << name;
    EXPECT_STREQ(text, content);
    delete[] text;
  }
}

TEST_F(ResourcePacksTest, AMissingFileGivesNullAndALogLineAndKeepsTheSize) {
  CPackReader& graphics = *OpenPacks()->GetPack(0);
  graphics.SetCurrentDir((res / "usermenu_scr").c_str());
  LogCapture log;
  void* data = reinterpret_cast<void*>(0x1);
  int size = 42;
  EXPECT_EQ(graphics.ReadFile("missing.png", &data, &size), nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 42);
  EXPECT_TRUE(log.Contains("missing.png"));
  char* text = nullptr;
  EXPECT_EQ(graphics.ReadTextFile("missing.xml", &text, &size), nullptr);
  EXPECT_EQ(size, 42);
  EXPECT_EQ(graphics.ReadFile(nullptr, &data, &size), nullptr);
  EXPECT_EQ(graphics.ReadFile("a.png", nullptr, &size), nullptr);
  EXPECT_EQ(graphics.ReadFile("a.png", &data, nullptr), nullptr);
  EXPECT_EQ(data, nullptr);
}

TEST_F(ResourcePacksTest, PathsOutsideThePacksFolderReadTheDiskOnly) {
  CPackReader& graphics = *OpenPacks()->GetPack(0);
  // The same relative name under another folder must not be taken from the pack.
  WriteFile(dir / "other/usermenu_scr/only_disk.xml", "other");
  graphics.SetCurrentDir((dir / "other/usermenu_scr").c_str());
  EXPECT_EQ(Read(graphics, "only_disk.xml"), "other");
  EXPECT_EQ(Read(graphics, "only_pack.xml"), "<null>");
  // Climbing out of the pack's folder with ".." does not reach into the pack either.
  graphics.SetCurrentDir((res / "../res/usermenu_scr").c_str());
  EXPECT_EQ(Read(graphics, "only_pack.xml"), "<null>");
}

TEST_F(ResourcePacksTest, ListsFoldersFromThePackOrTheDiskByMode) {
  CResourcePacks* packs = OpenPacks();
  CPackReader& graphics = *packs->GetPack(0);
  graphics.SetCurrentDir((res / "usermenu_scr").c_str());
  EXPECT_EQ(Sorted(graphics.ListFiles("")), (Names{"a.png", "only_pack.xml", "save/", "ten.txt"}));
  EXPECT_EQ(graphics.ListFiles("save"), (Names{"savenames.xml"}));
  EXPECT_EQ(graphics.ListFiles("SAVE\\"), (Names{"savenames.xml"}));
  // Not in the pack: the disk's folder.
  EXPECT_EQ(graphics.ListFiles("options"), (Names{"optionsconfig.xml"}));
  packs->SetEditorMode(true);
  EXPECT_EQ(Sorted(graphics.ListFiles("")), (Names{"a.png", "only_disk.xml", "options/"}));
  // Not on disk: the pack's folder.
  EXPECT_EQ(graphics.ListFiles("save"), (Names{"savenames.xml"}));
  EXPECT_TRUE(graphics.ListFiles("nowhere").empty());
  graphics.SetCurrentDir(res.c_str());
  EXPECT_EQ(graphics.ListFiles("locations/hall"), (Names{"hall.xml"}));
}

TEST_F(ResourcePacksTest, AListingNeedsTheWholeFolderName) {
  CPackReader& sounds = *OpenPacks()->GetPack(1);
  sounds.SetCurrentDir(res.c_str());
  EXPECT_EQ(sounds.ListFiles("sounds"), (Names{"Fx/"}));
  EXPECT_TRUE(sounds.ListFiles("sound").empty());
  EXPECT_TRUE(sounds.ListFiles("Sounds/F").empty());

  // A pack kept in a folder of its own: a path that is only the start of that folder's name
  // must not list the pack's top.
  ASSERT_TRUE(BuildPackFromEntries({{"door.wav", "x"}}, dir / "sounds/sounds.pac"));
  CPackReader reader;
  ASSERT_TRUE(reader.Load((dir / "sounds/sounds.pac").c_str()));
  EXPECT_EQ(reader.ListFilesFromPath((dir / "sounds").c_str()), (Names{"door.wav"}));
  EXPECT_TRUE(reader.ListFilesFromPath((dir / "sound").c_str()).empty());
  EXPECT_TRUE(reader.ListFilesFromPath((dir.Path().string() + "/soundsX").c_str()).empty());
}

TEST_F(ResourcePacksTest, AMissingResourceFolderLeavesEveryReadEmpty) {
  WriteSettings("<AppSettings><resource_path>" + (dir / "gone").string() +
                "</resource_path></AppSettings>");
  LogCapture log;
  CResourcePacks* packs = OpenPacks();
  EXPECT_TRUE(log.Contains("resource folder"));
  EXPECT_TRUE(log.Contains((dir / "gone").string()));
  CPackReader& graphics = *packs->GetPack(0);
  EXPECT_FALSE(graphics.IsLoaded());
  graphics.SetCurrentDir((dir / "gone/usermenu_scr").c_str());
  EXPECT_EQ(Read(graphics, "a.png"), "<null>");
  EXPECT_TRUE(graphics.ListFiles("").empty());
}

TEST_F(ResourcePacksTest, BrokenPacksFallBackToTheFolders) {
  WriteFile(res / "graphics.pac", "");
  std::string sounds = ReadFile(res / "sounds.pac");
  WriteFile(res / "sounds.pac", sounds.substr(0, sounds.size() / 2));
  LogCapture log;
  CResourcePacks* packs = OpenPacks();
  EXPECT_TRUE(log.Contains("graphics.pac"));
  EXPECT_TRUE(log.Contains("sounds.pac"));
  EXPECT_FALSE(packs->GetPack(0)->IsLoaded());
  EXPECT_FALSE(packs->GetPack(1)->IsLoaded());
  packs->GetPack(0)->SetCurrentDir((res / "usermenu_scr").c_str());
  EXPECT_EQ(Read(*packs->GetPack(0), "a.png"), "disk a.png");
  packs->GetPack(1)->SetCurrentDir(res.c_str());
  EXPECT_EQ(Read(*packs->GetPack(1), "sounds/fx/door.wav"), "disk door");
}

TEST_F(ResourcePacksTest, ADamagedPackEntryIsReadFromTheDiskInstead) {
  ASSERT_TRUE(
      BuildPackFromEntries({{"usermenu_scr/a.png", "PACKDATA-PACKDATA"}}, res / "graphics.pac"));
  std::string bytes = ReadFile(res / "graphics.pac");
  bytes[bytes.find("PACKDATA") + 2] = '!';
  WriteFile(res / "graphics.pac", bytes);
  CPackReader& graphics = *OpenPacks()->GetPack(0);
  graphics.SetCurrentDir((res / "usermenu_scr").c_str());
  LogCapture log;
  EXPECT_EQ(Read(graphics, "a.png"), "disk a.png");
  EXPECT_TRUE(log.Contains("damaged"));
}

TEST_F(ResourcePacksTest, ReopeningOverABrokenPackKeepsTheOpenOne) {
  CResourcePacks* packs = OpenPacks();
  WriteFile(res / "graphics.pac", "garbage, not a pack");
  packs->OpenPacks();
  CPackReader& graphics = *packs->GetPack(0);
  EXPECT_TRUE(graphics.IsLoaded());
  graphics.SetCurrentDir((res / "usermenu_scr").c_str());
  EXPECT_EQ(Read(graphics, "only_pack.xml"), "pack only");
}

TEST(PackReader, WithoutACurrentFolderNamesStandAsGiven) {
  ScratchDir dir;
  WriteFile(dir / "loose.txt", "loose");
  CPackReader reader;
  EXPECT_STREQ(reader.GetCurrentDir(), "");
  EXPECT_EQ(Read(reader, (dir / "loose.txt").string()), "loose");
  reader.SetCurrentDir(nullptr);
  EXPECT_EQ(Read(reader, (dir / "LOOSE.TXT").string()), "loose");
}

TEST(PackReader, APackInTheWorkingFolderAnswersRelativePathsOnly) {
  ScratchDir dir;
  auto previous = stdfs::current_path();
  stdfs::current_path(dir.Path());
  ASSERT_TRUE(BuildPackFromEntries({{"a/x.txt", "in pack"}}, "graphics.pac"));
  CPackReader reader;
  ASSERT_TRUE(reader.Load("graphics.pac"));
  EXPECT_EQ(reader.GetPackPrefix(), "");
  EXPECT_EQ(Read(reader, "a\\X.txt"), "in pack");
  EXPECT_EQ(Read(reader, "/a/x.txt"), "<null>");
  EXPECT_EQ(Read(reader, "../a/x.txt"), "<null>");
  stdfs::current_path(previous);
}

TEST(FileFinder, WalksAFolderFoundIgnoringCase) {
  ScratchDir dir;
  WriteFile(dir / "Data/b.xml", "");
  stdfs::create_directories(dir / "Data/Sub");
  CFileFinder finder;
  Names names;
  for (bool more = finder.FindFirst((dir / "data").c_str()); more; more = finder.FindNext())
    names.push_back(finder.GetName() + (finder.IsDirectory() ? "/" : ""));
  EXPECT_EQ(Sorted(names), (Names{"Sub/", "b.xml"}));
  EXPECT_FALSE(finder.IsValid());
  EXPECT_EQ(finder.GetName(), "");
  EXPECT_FALSE(finder.FindFirst((dir / "missing").c_str()));
  EXPECT_FALSE(finder.FindFirst((dir / "Data/Sub").c_str())); // empty
  EXPECT_FALSE(finder.FindFirst(nullptr));
}

// A name read relative to the current folder (a screen's picture, a cursor's shape) never
// reaches outside it, from the pack or from the disk: beside the folder lies a file every
// hostile spelling would reach, and it is never read. "sub/../x" stays inside and reads x.
TEST(PackReader, RelativeNamesStayInsideTheCurrentFolder) {
  ScratchDir dir;
  const stdfs::path res = dir / "res";
  WriteFile(dir / "secret.txt", "secret");
  WriteFile(res / "usermenu_scr/menu.txt", "menu");
  WriteFile(res / "usermenu_scr/secret.txt", "decoy inside");
  ASSERT_TRUE(BuildPackFromEntries({{"usermenu_scr/packed.txt", "packed"}},
                                   (res / "graphics.pac").string()));
  CPackReader reader;
  ASSERT_TRUE(reader.Load((res / "graphics.pac").c_str()));
  reader.SetCurrentDir((res / "usermenu_scr").c_str());
  const std::pair<std::string, const char*> rows[] = {
      {"../../secret.txt", "decoy inside"},      {"..\\..\\secret.txt", "decoy inside"},
      {"..\\../secret.txt", "decoy inside"},     {"x/../../../secret.txt", "decoy inside"},
      {(dir / "secret.txt").string(), "<null>"}, // read as a path under the folder
      {"C:\\secret.txt", "decoy inside"},        {"sub/../menu.txt", "menu"},
      {"sub\\..\\packed.txt", "packed"},
  };
  vt::test::FileWatch watch;
  for (const auto& [name, expected] : rows) EXPECT_EQ(Read(reader, name), expected) << name;
  EXPECT_EQ(watch.Outside({res}), std::vector<std::string>{});
}
