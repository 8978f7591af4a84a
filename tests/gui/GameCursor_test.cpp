// The game cursor: its shapes (CGameCursor::ShapeCount) read through "cursors.xml" from the
// graphics pack, drawn with their hot spot on the mouse and animated, the cycle through the shapes
// and the held item, the hover label's place, and cursor files that are wrong or incomplete.

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "ScreenTestKit.h"
#include "foundation/XmlFile.h"
#include "gui/GameCursor.h"

using vt::framework::E_FAIL;
using vt::framework::S_OK;

using namespace vt::test;

namespace {

constexpr int kShapes = CGameCursor::ShapeCount;
constexpr int kHeldItem = CGameCursor::ItemCursor;
// The attributes that name the shapes' folders, as the data's files write them.
const char* const kAttributes[] = {"NormalCursor", "OutCursor", "WalkCursor", "HandCursor",
                                   "MouthCursor",  "EyeCursor", "MoveCursor"};
// Frame 1 of shape i; frame 2 of every shape is white.
const Rgba kShapeColours[] = {kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, Rgba{128, 64, 0, 255}};
static_assert(std::size(kAttributes) == kShapes && std::size(kShapeColours) == kShapes,
              "a shape of the cursor needs its attribute and colour here");

std::string Attributes() {
  std::string text;
  for (int i = 0; i < kShapes; ++i)
    text += std::string(" ") + kAttributes[i] + "=\"c" + std::to_string(i) + "\"";
  return text;
}

class GameCursorTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_rig.Start()); }

  // The shapes "c0", "c1", ..., 16 x 16 frames, hot spot (5, 3), two frames at 8 a second.
  void MakeCursors(const std::string& xml, int skipFramesOf = -1, int skipAnfOf = -1) {
    for (int i = 0; i < kShapes; ++i) {
      const std::string v = "c" + std::to_string(i);
      if (i != skipAnfOf)
        m_game->AddToPack(
            "cursors/" + v + "/" + v + ".anf",
            "<Document><Animation name=\"" + v +
                "\" fps=\"8.000000\" PopupX=\"5\" PopupY=\"3\"><Size Size=\"2\"/>"
                "<Cycle frames=\"0\" repeat=\"1\"/><Cycle frames=\"1\" repeat=\"1\"/></Animation></Document>");
      if (i == skipFramesOf) continue;
      m_game->AddPictureToPack("cursors/" + v + "/" + v + "_01.png",
                               SolidImage(16, 16, kShapeColours[i]));
      m_game->AddPictureToPack("cursors/" + v + "/" + v + "_02.png", SolidImage(16, 16, kWhite));
    }
    m_game->AddToPack("cursors/cursors.xml", xml);
    m_game->AddPictureToPack("inventory_scr/key_cur.png", SolidImage(20, 10, kGreen));
    m_game->Open(m_rig.Device(), m_rig.Sprite());
  }

  CScreenRig m_rig;
  std::unique_ptr<CGameFolder> m_game = std::make_unique<CGameFolder>();
};

} // namespace

TEST_F(GameCursorTest, ShapesReadFromTheRootOrItsFirstChildDrawWithTheirHotSpotOnTheMouse) {
  // The sample files put the attributes on the root; the cursor itself writes a child.
  const std::string forms[] = {"<GameCursor" + Attributes() + "/>",
                               "<Document><GameCursor" + Attributes() + "/></Document>"};
  for (const std::string& xml : forms) {
    m_game = std::make_unique<CGameFolder>();
    MakeCursors(xml);
    CGameCursor cursor;
    ASSERT_EQ(cursor.LoadCursors(m_rig.Device()), S_OK) << xml;
    EXPECT_EQ(cursor.GetShapeCount(), kShapes);
    EXPECT_EQ(cursor.GetCurrent(), 0);
    m_rig.Clear();
    ASSERT_EQ(cursor.Draw(m_rig.Device(), m_rig.Sprite(), 100, 100), S_OK);
    const SImageRGBA frame = m_rig.Frame();
    SaveFrame(frame, "cursor_normal");
    EXPECT_TRUE(Near(PixelOf(frame, 95, 97), kRed));   // the frame's top-left
    EXPECT_TRUE(Near(PixelOf(frame, 110, 112), kRed)); // its bottom-right
    EXPECT_TRUE(Near(PixelOf(frame, 94, 97), kBlack));
    EXPECT_TRUE(Near(PixelOf(frame, 111, 112), kBlack));
    int x = 0, y = 0;
    cursor.GetLabelPosition(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100 + 16 - 3);
  }
}

// A pointer not over the picture (before it first comes to the window, or after it left)
// reads left of and above the picture: no cursor shows, not even in the picture's corner.
// The corner itself is a place like any other.
TEST_F(GameCursorTest, NoCursorShowsWhileThePointerIsNotOverThePicture) {
  MakeCursors("<GameCursor" + Attributes() + "/>");
  CGameCursor cursor;
  ASSERT_EQ(cursor.LoadCursors(m_rig.Device()), S_OK);
  const struct {
    int x, y;
    bool shows;
  } rows[] = {{-1, -1, false}, {-1, 50, false}, {50, -1, false}, {0, 0, true}};
  for (const auto& row : rows) {
    m_rig.Clear();
    EXPECT_EQ(cursor.Draw(m_rig.Device(), m_rig.Sprite(), row.x, row.y), S_OK);
    const SImageRGBA frame = m_rig.Frame();
    bool lit = false;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) lit = lit || !Near(PixelOf(frame, x, y), kBlack);
    EXPECT_EQ(lit, row.shows) << row.x << ", " << row.y;
  }
}

TEST_F(GameCursorTest, EachShapeDrawsItsOwnFramesAndLoops) {
  MakeCursors("<GameCursor" + Attributes() + "/>");
  CGameCursor cursor;
  ASSERT_EQ(cursor.LoadCursors(m_rig.Device()), S_OK);
  for (int shape = 0; shape < kShapes; ++shape) {
    cursor.SetCursor(shape);
    m_rig.Clear();
    ASSERT_EQ(cursor.Draw(m_rig.Device(), m_rig.Sprite(), 200, 200), S_OK);
    EXPECT_TRUE(Near(PixelOf(m_rig.Frame(), 200, 200), kShapeColours[shape])) << shape;
  }
  cursor.SetCursor(2);
  const Rgba expected[] = {kWhite, kBlue, kWhite}; // 8 frames a second: one frame per 0.13 s step
  for (const Rgba& want : expected) {
    cursor.Update(0.13f);
    m_rig.Clear();
    ASSERT_EQ(cursor.Draw(m_rig.Device(), m_rig.Sprite(), 200, 200), S_OK);
    EXPECT_TRUE(Near(PixelOf(m_rig.Frame(), 200, 200), want));
  }
}

TEST_F(GameCursorTest, ChoosingAndCyclingShapesAndTheHeldItem) {
  MakeCursors("<GameCursor" + Attributes() + "/>");
  CGameCursor cursor;
  ASSERT_EQ(cursor.LoadCursors(m_rig.Device()), S_OK);
  struct SId {
    int id, index;
  } ids[] = {{1, 0}, {kShapes, kShapes - 1}, {0, -1}, {kShapes + 1, -1}, {-3, -1}};
  for (const SId& c : ids) EXPECT_EQ(CGameCursor::IndexFromId(c.id), c.index) << c.id;

  cursor.SetCursor(kHeldItem); // no item held: nothing changes
  EXPECT_EQ(cursor.GetCurrent(), 0);
  cursor.SetCursor(9);
  EXPECT_EQ(cursor.GetCurrent(), 0);
  std::vector<int> cycle;
  for (int i = 0; i < 8; ++i) {
    cursor.NextCursor();
    cycle.push_back(cursor.GetCurrent());
  }
  std::vector<int> expected;
  for (int i = 1; i <= 8; ++i) expected.push_back(i % kShapes);
  EXPECT_EQ(cycle, expected); // round the shapes, never to the held item while none is held

  GraphicsPackIn("inventory_scr");
  ASSERT_EQ(cursor.SetItemCursor(m_rig.Device(), "key_cur.png"), S_OK);
  EXPECT_EQ(cursor.GetCurrent(), kHeldItem);
  cursor.SetCursor(kShapes - 1);
  cursor.NextCursor();
  EXPECT_EQ(cursor.GetCurrent(), kHeldItem); // the last shape -> the held item
  cursor.NextCursor();
  EXPECT_EQ(cursor.GetCurrent(), 0); // the held item -> 0
  cursor.SetCursor(kHeldItem);
  m_rig.Clear();
  ASSERT_EQ(cursor.Draw(m_rig.Device(), m_rig.Sprite(), 300, 300), S_OK);
  const SImageRGBA frame = m_rig.Frame();
  EXPECT_TRUE(Near(PixelOf(frame, 290, 295), kGreen)); // the item centred on the mouse
  EXPECT_TRUE(Near(PixelOf(frame, 309, 304), kGreen));
  EXPECT_TRUE(Near(PixelOf(frame, 289, 295), kBlack));
  int x = 0, y = 0;
  cursor.GetLabelPosition(&x, &y);
  EXPECT_EQ(y, 305);
  EXPECT_LT(cursor.SetItemCursor(m_rig.Device(), "missing.png"), 0);
  EXPECT_EQ(cursor.GetCurrent(), kHeldItem);
  cursor.DropItem();
  EXPECT_EQ(cursor.GetCurrent(), 0);
  EXPECT_FALSE(cursor.GetItemPicture().IsLoaded());
  cursor.SetCursor(kHeldItem);
  EXPECT_EQ(cursor.GetCurrent(), 0);
}

TEST_F(GameCursorTest, IncompleteCursorFilesShowNoCursorAndNeverCrash) {
  std::string sixAttributes = "<GameCursor" + Attributes() + "/>";
  sixAttributes.erase(sixAttributes.find(" MoveCursor"), std::string(" MoveCursor=\"c6\"").size());
  struct SCase {
    const char* what;
    std::string xml;
    int skipFrames, skipAnf;
  } cases[] = {
      {"no cursors.xml", "", -1, -1},
      {"not XML", "<GameCursor", -1, -1},
      {"a shape not named", sixAttributes, -1, -1},
      {"a shape without frames", "<GameCursor" + Attributes() + "/>", 3, -1},
      {"a shape without its animation file", "<GameCursor" + Attributes() + "/>", -1, 5},
      {"attributes neither on the root nor its first child",
       "<A><B/><GameCursor" + Attributes() + "/></A>", -1, -1},
  };
  for (const SCase& c : cases) {
    m_game = std::make_unique<CGameFolder>();
    MakeCursors(c.xml, c.skipFrames, c.skipAnf);
    if (c.xml.empty()) std::filesystem::remove(m_game->Root() / "graphics.pac");
    CGameCursor cursor;
    LogCapture log;
    EXPECT_LT(cursor.LoadCursors(m_rig.Device()), 0) << c.what;
    EXPECT_EQ(cursor.GetShapeCount(), 0) << c.what;
    EXPECT_EQ(cursor.Draw(m_rig.Device(), m_rig.Sprite(), 10, 10), E_FAIL) << c.what;
    cursor.Update(0.1f);
    cursor.NextCursor();
    int x = -1, y = -1;
    cursor.GetLabelPosition(&x, &y);
    EXPECT_EQ(x, 0) << c.what;
    EXPECT_FALSE(log.Records().empty()) << c.what;
  }
}

TEST_F(GameCursorTest, WritesItsShapesNamesOnAChildElement) {
  MakeCursors("<GameCursor" + Attributes() + "/>");
  CGameCursor cursor;
  ASSERT_EQ(cursor.LoadCursors(m_rig.Device()), S_OK);
  CXmlDocument out;
  out.Open(1, "Document");
  cursor.Serialize(&out);
  EXPECT_NE(out.ToXmlText().find("<GameCursor" + Attributes() + " />"), std::string::npos)
      << out.ToXmlText();
}
