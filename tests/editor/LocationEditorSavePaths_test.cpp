// The editor saves a location to its folder, under the location's name with ".xml". A name
// read from a location file that would lead out of that folder (absolute, climbing with "..",
// with either separator) is refused with a message naming it: nothing is written anywhere,
// and no file appears outside the folder. A name that stays inside keeps saving.

#include "FileWatch.h"
#include "LocationEditorFixture.h"

using namespace vt::test::editor;

namespace {

// The location file of "<act>/hall" with its "name" attribute set to `name`.
void RenameInFile(const stdfs::path& file, const std::string& name) {
  std::string text = vt::test::ReadFile(file);
  const std::string from = "name=\"hall\"";
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), "name=\"" + name + "\"");
  vt::test::WriteFile(file, text);
}

} // namespace

class LocationEditorSavePathsTest : public EditorTest {};

TEST_F(LocationEditorSavePathsTest, ASaveUnderANameThatLeavesTheFolderIsRefused) {
  Build("Akt 1", "hall");
  ASSERT_TRUE(editor.Save());
  const stdfs::path folder = env.root / "locations" / "Akt 1" / "hall";
  const stdfs::path file = folder / "hall.xml";
  const std::string saved = vt::test::ReadFile(file);
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  const stdfs::path outside = env.scratch.Path() / "x.xml";
  const std::string rows[] = {
      "../../x",
      "..\\..\\..\\..\\x",
      "..\\../..\\../x",
      "a/../../../x",
      outside.string().substr(0, outside.string().size() - 4), // absolute, ".xml" comes on
      "C:\\x",
  };
  for (const std::string& name : rows) {
    SCOPED_TRACE(name);
    vt::test::WriteFile(file, saved);
    RenameInFile(file, name);
    const std::string hostile = vt::test::ReadFile(file);
    editor.SelectLocation({"Akt 1", "room"}); // away, so that the hall is read again
    ASSERT_EQ(editor.SelectLocation({"Akt 1", "hall"}), ESwitchResult::Loaded);
    ASSERT_EQ(location.GetName(), name);
    editor.EditMusicVolume("37");
    messages.clear();
    vt::test::FileWatch watch;
    EXPECT_FALSE(editor.Save());
    EXPECT_EQ(watch.Written(), std::vector<stdfs::path>{});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"" + name + "\""), std::string::npos) << messages[0];
    EXPECT_TRUE(editor.IsChanged());
    EXPECT_EQ(vt::test::ReadFile(file), hostile);
    EXPECT_EQ(vt::test::FilesOutside(env.scratch.Path(), env.root / "locations"),
              std::vector<std::string>{});
  }
}

TEST_F(LocationEditorSavePathsTest, ANameThatStaysInsideTheFolderSavesThere) {
  Build("Akt 1", "hall");
  ASSERT_TRUE(editor.Save());
  const stdfs::path folder = env.root / "locations" / "Akt 1" / "hall";
  RenameInFile(folder / "hall.xml", "sub/../hall");
  Build("Akt 1", "room");
  ASSERT_EQ(editor.SelectLocation({"Akt 1", "hall"}), ESwitchResult::Loaded);
  editor.EditMusicVolume("37");
  vt::test::FileWatch watch;
  EXPECT_TRUE(editor.Save());
  EXPECT_EQ(watch.Outside({folder}), std::vector<std::string>{});
  EXPECT_NE(vt::test::ReadFile(folder / "hall.xml").find("MusicVolume=\"37\""), std::string::npos);
}
