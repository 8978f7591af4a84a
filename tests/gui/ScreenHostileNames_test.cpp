// The screens' pictures and the cursor's shapes are files of their folders of the data: a
// name that would lead out of them (absolute, climbing with "..", with either separator) is
// refused with a warning naming the file, the line and the name, and nothing outside the data
// folder is read. Pictures and a cursor shape lie beside the data folder as bait.

#include <gtest/gtest.h>

#include "FileWatch.h"
#include "ScreenTestKit.h"
#include "foundation/XmlFile.h"
#include "gui/GameCursor.h"
#include "gui/Texture.h"

using vt::framework::S_OK;

using namespace vt::test;

namespace {

const char* const kCursorShapeAttributes[7] = {"NormalCursor", "OutCursor",   "WalkCursor",
                                               "HandCursor",   "MouthCursor", "EyeCursor",
                                               "MoveCursor"};

// The spellings of a name that reaches `target` (a path beside the data folder) from a folder
// `depth` levels inside the data folder.
std::vector<std::string> HostileNames(const std::filesystem::path& root,
                                      const std::filesystem::path& target, int depth) {
  std::string up;
  for (int i = 0; i < depth; ++i) up += "../";
  const std::string relative = up + target.lexically_relative(root).generic_string();
  std::string backslashed = relative;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  return {relative,           backslashed,     "..\\" + relative.substr(3),
          "x/../" + relative, target.string(), "C:\\" + target.filename().string()};
}

class ScreenHostileNames : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_rig.Start());
    WritePng(m_bait / "bait.png", SolidImage(8, 8, kRed));
    WritePng(m_bait / "bait" / "bait_01.png", SolidImage(8, 8, kRed));
    WriteFile(m_bait / "bait" / "bait.anf",
              "<Document><Animation name=\"bait\"><Size Size=\"1\"/><Cycle "
              "frames=\"0\"/></Animation></Document>");
  }
  CScreenRig m_rig;
  ScratchDir m_bait;
};

} // namespace

TEST_F(ScreenHostileNames, TexturesOutsideTheScreensFolderAreRefused) {
  CGameFolder game;
  WritePng(game.Root() / "usermenu_scr" / "panel.png", SolidImage(4, 4, kGreen));
  game.Open(m_rig.Device(), m_rig.Sprite());
  const std::filesystem::path screen = game.Root() / "usermenu_scr";
  for (const std::string& name : HostileNames(game.Root(), m_bait / "bait.png", 1)) {
    SCOPED_TRACE(name);
    const std::filesystem::path file = screen / "screen.xml";
    WriteFile(file, "<Screen>\n<Background texture=\"" + name + "\"/>\n</Screen>\n");
    LogCapture log;
    FileWatch watch;
    CXmlFile xml(file.string());
    ASSERT_EQ(xml.Open(0, ""), XML_SUCCESS);
    CTexture texture;
    ReadTextureElement(&xml, texture);
    EXPECT_EQ(texture.GetFileName(), "");
    EXPECT_EQ(
        log.Count("\"" + file.string() + "\" line 2: texture \"" + name + "\" leaves its folder"),
        1);
    // Loading the name as it stands never leaves the folder either.
    CTexture direct;
    EXPECT_LT(direct.LoadFromFile(m_rig.Device(), screen, name.c_str()), 0);
    EXPECT_LT(direct.LoadFromPack(m_rig.Device(), GraphicsPackIn("usermenu_scr"), name.c_str()), 0);
    EXPECT_EQ(watch.Outside({game.Root()}), std::vector<std::string>{});
  }
  CTexture inside;
  EXPECT_EQ(inside.LoadFromFile(m_rig.Device(), screen, "sub/../panel.png"), S_OK);
  EXPECT_EQ(inside.GetWidth(), 4);
}

TEST_F(ScreenHostileNames, CursorShapesOutsideTheCursorsFolderAreRefused) {
  CGameFolder game;
  for (const char* shape : {"c", "d"}) {
    const std::string base = shape;
    WriteFile(game.Root() / "cursors" / base / (base + ".anf"),
              "<Document><Animation name=\"" + base +
                  "\"><Size Size=\"1\"/><Cycle frames=\"0\"/></Animation></Document>");
    WritePng(game.Root() / "cursors" / base / (base + "_01.png"), SolidImage(8, 8, kGreen));
  }
  game.Open(m_rig.Device(), m_rig.Sprite());
  const std::filesystem::path file = game.Root() / "cursors" / "cursors.xml";
  for (const std::string& name : HostileNames(game.Root(), m_bait / "bait", 1)) {
    SCOPED_TRACE(name);
    std::string attributes;
    for (int i = 0; i < 7; ++i)
      attributes +=
          std::string(" ") + kCursorShapeAttributes[i] + "=\"" + (i == 2 ? name : "c") + "\"";
    WriteFile(file, "<Document>\n<GameCursor" + attributes + "/>\n</Document>\n");
    LogCapture log;
    FileWatch watch;
    CGameCursor cursor;
    cursor.LoadCursors(m_rig.Device());
    EXPECT_EQ(watch.Outside({game.Root()}), std::vector<std::string>{});
    EXPECT_EQ(log.Count("line 2: cursor shape \"" + name + "\" leaves its folder"), 1);
    EXPECT_TRUE(log.Contains(file.string()));
  }
  // A shape whose name climbs into a sibling and stays inside "cursors" keeps working.
  std::string attributes;
  for (int i = 0; i < 7; ++i)
    attributes +=
        std::string(" ") + kCursorShapeAttributes[i] + "=\"" + (i == 2 ? "c/../d" : "c") + "\"";
  WriteFile(file, "<Document>\n<GameCursor" + attributes + "/>\n</Document>\n");
  LogCapture log;
  CGameCursor cursor;
  EXPECT_EQ(cursor.LoadCursors(m_rig.Device()), S_OK);
  EXPECT_FALSE(log.Contains("leaves its folder"));
}
