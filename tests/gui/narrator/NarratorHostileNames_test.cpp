// The balloons' pictures and fonts are files of the popups file's folder: a name that would
// lead out of it (absolute, climbing with "..", with either separator) is refused with a
// warning naming the file, the line and the name, and nothing outside the folder is read, not
// even when the pictures are made. Copies of the real pictures lie beside the folder as bait.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileWatch.h"
#include "GuiTestDevice.h"
#include "gui/Narrator.h"

using namespace vt::test;
namespace stdfs = std::filesystem;

namespace {

class NarratorHostileNames : public DeviceFixture {
protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    folder = scratch.Path() / "data" / "popups";
    stdfs::create_directories(folder);
    for (const auto& entry : stdfs::directory_iterator(DataPath("gui/narrator"))) {
      stdfs::copy_file(entry.path(), folder / entry.path().filename());
      stdfs::copy_file(entry.path(), scratch.Path() / entry.path().filename()); // the bait
    }
    original = ReadFile(folder / "popups.xml");
  }

  // popups.xml with the first occurrence of `from` replaced by `to`.
  void Rewrite(const std::string& from, const std::string& to) {
    std::string text = original;
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    WriteFile(folder / "popups.xml", text);
  }

  ScratchDir scratch;
  stdfs::path folder;
  std::string original;
};

} // namespace

TEST_F(NarratorHostileNames, PicturesAndFontsOutsideTheFolderAreRefused) {
  struct Row {
    const char* attribute; // as written in the file, with its value
    int line;
    const char* what;
  };
  const Row rows[] = {
      {"borderL=\"bl.png\"", 5, "borderL"},
      {"tail=\"bubble.png\"", 8, "tail"},
      {"fontfilename=\"font8.png\"", 17, "fontfilename"},
      {"datfilename=\"font8.dat\"", 17, "datfilename"},
  };
  for (const Row& row : rows) {
    const std::string attribute = row.attribute;
    const std::string file =
        attribute.substr(attribute.find('"') + 1, attribute.size() - attribute.find('"') - 2);
    const std::string names[] = {
        "../../" + file,
        "..\\..\\" + file,
        "..\\../" + file,
        "x/../../../" + file,
        (scratch.Path() / file).string(),
        "C:\\" + file,
    };
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      Rewrite(attribute, std::string(row.what) + "=\"" + name + "\"");
      LogCapture log;
      FileWatch watch;
      CNarrator narrator;
      ASSERT_EQ(narrator.Load((folder / "popups.xml").string()), 1);
      narrator.InitDeviceObjects(&m_device);
      EXPECT_EQ(watch.Outside({folder}), std::vector<std::string>{});
      const std::string where =
          "\"" + (folder / "popups.xml").string() + "\" line " + std::to_string(row.line);
      EXPECT_EQ(log.Count(where + ": " + row.what + " \"" + name + "\" leaves its folder"), 1);
    }
  }
}

TEST_F(NarratorHostileNames, NamesThatStayInsideKeepWorking) {
  Rewrite("fontfilename=\"font8.png\"", "fontfilename=\"sub/../font8.png\"");
  LogCapture log;
  FileWatch watch;
  CNarrator narrator;
  ASSERT_EQ(narrator.Load((folder / "popups.xml").string()), 1);
  ASSERT_EQ(narrator.InitDeviceObjects(&m_device), 0);
  EXPECT_FALSE(log.Contains("leaves its folder"));
  EXPECT_EQ(watch.Outside({folder}), std::vector<std::string>{});
  bool fontRead = false;
  for (const auto& path : watch.Read()) fontRead = fontRead || path.filename() == "font8.png";
  EXPECT_TRUE(fontRead);
}
