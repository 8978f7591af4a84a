// The inventory screen with the screens' test game (13 carried items): its layout and
// scrolling drawn offscreen, a click table driven by polled levels through the real cursor
// and the real game rules (pick up, combine, look, right clicks, hover), its buttons, a press
// held from what opened it, and definition files that are wrong.

#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "../logic/fakes/FakeServices.h"
#include "ScreenTestKit.h"
#include "foundation/XmlFile.h"
#include "gui/GameCursor.h"
#include "gui/InventoryScreen.h"
#include "gui/MapScreen.h"
#include "logic/Game.h"
#include "logic/GameState.h"

using vt::framework::S_OK;

using namespace vt::test;

namespace {

// Slot i of the shown rows sits at (180 + 50 c, 130 + 50 r); item pictures are 40 x 40.
Rgba ItemColour(int i) { return {18 * i, 255 - 15 * i, (i * 70) % 256, 255}; }
// The same grey serves the background and the fallback item picture, so a grey pixel inside a slot
// still proves something: the panel under the slots is dark blue.
const Rgba kGrey{128, 128, 128, 255}, kPanel{0, 0, 96, 255};
// These follow from the definition below: panel X 150 plus left margin 30 gives 180, panel Y 100
// plus top margin 30 gives 130, and a 40 pixel picture plus a 10 pixel gap gives a step of 50.
// Change the definition's defaults and these must change with it.
constexpr int kSlotX = 180, kSlotY = 130, kStep = 50;

// The argument replaces the attributes of the Slots element, so a test can pass bad counts while
// the rest stays valid. The knob starts at y 130 and is 20 tall on a bar of 200, which leaves it
// the tops 130 to 310 to move through. The Size element has to agree with the two buttons listed
// after it.
std::string
InventoryXml(const std::string& slots = "leftMargin=\"30\" topMargin=\"30\" HSpacing=\"10\" "
                                        "VSpacing=\"10\" HCount=\"4\" VCount=\"3\"") {
  return "<InventoryScreen><Inventory><Background texture=\"dim.png\"/><Slots " + slots +
         "><HighlightFrame texture=\"hl.png\"/></Slots><MainPanel X=\"150\" Y=\"100\" texture=\"bag.png\"/>"
         "<Buttons><Size Size=\"2\"/>" +
         ButtonXml("mapa", 560, 420, "mapa.png") + ButtonXml("Powrot", 610, 420, "back.png") +
         "</Buttons><Slider X=\"460\" Y=\"130\"><Fence texture=\"bar.png\"/>" +
         ButtonXml("up", 460, 110, "end.png") + ButtonXml("dn", 460, 330, "end.png") +
         ButtonXml("k", 460, 130, "knob.png") + "</Slider></Inventory></InventoryScreen>";
}

// A test calls MakeInventory first, then Open, then feeds frames with Frame or Click and looks at
// the slots, the cursor or the drawn picture. The screen is a singleton, so what a test leaves in
// it lasts until the world is released in TearDown.
class InventoryTest : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_rig.Start());
    CGame::GetInstance()->SetServices(m_fakes.Services());
    // The game file supplies the items, names, reactions and triggers the tests rely on. It is
    // loaded after the fake services are in place, so calls the game makes from here on reach the
    // fakes. A failed ASSERT in SetUp makes the framework skip the test body.
    ASSERT_TRUE(CGame::GetInstance()->LoadGameXml(DataPath("gui/gui1/screens_game.xml").string(),
                                                  "", false));
  }
  void TearDown() override { vt::test::ReleaseWorld(); }

  // Fills the pack, opens it, then loads the cursors and the screen's definition from it. The
  // second argument names one picture, without its folder, to leave out of the pack; null leaves
  // none out beyond the gaps that are built in below.
  void MakeInventory(const std::string& xml = InventoryXml(), const char* missing = nullptr) {
    auto add = [&](const std::string& name, const SImageRGBA& picture) {
      if (missing == nullptr || name != missing)
        m_game->AddPictureToPack("inventory_scr/" + name, picture);
    };
    add("dim.png", SolidImage(100, 100, kGrey));
    add("bag.png", SolidImage(300, 250, kPanel));
    add("hl.png", SolidImage(48, 48, kWhite));
    add("mapa.png", SolidImage(40, 30, kGreen));
    add("back.png", SolidImage(40, 30, kRed));
    add("bar.png", SolidImage(20, 200, kMagenta));
    add("end.png", SolidImage(20, 20, kWhite));
    add("knob.png", SolidImage(20, 20, kBlue));
    add("default.png", SolidImage(40, 40, kGrey));
    add("default_kurs.png", SolidImage(12, 12, kCyan));
    // Item 1 is given a cursor picture of its own and the others are not, so picking up another
    // item has to fall back to default_kurs.png. The widths differ, 30 against 12, which lets a
    // test tell them apart.
    add("item01_cur.png", SolidImage(30, 20, kYellow));
    for (int i = 1; i <= 14; ++i)
      if (i != 5)
        add("item" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png",
            SolidImage(40, 40, ItemColour(i)));
    // Seven one-frame cursor shapes.
    const char* shapes[7] = {"norm", "exit", "walk", "hand", "talk", "look", "move"};
    // The element is left open here; the loop appends one attribute per shape and the closing
    // characters are added when the text goes into the pack.
    std::string cursors = "<GameCursor";
    for (int i = 0; i < 7; ++i) {
      const std::string v = shapes[i];
      // The order of both tables matters: the tests give the cursor by its index here, such as 3
      // for the hand and 5 for the eye. Number 7, used for a held item, lies just past this table.
      const char* names[7] = {"NormalCursor", "OutCursor", "WalkCursor", "HandCursor",
                              "MouthCursor",  "EyeCursor", "MoveCursor"};
      cursors += std::string(" ") + names[i] + "=\"" + v + "\"";
      m_game->AddToPack("cursors/" + v + "/" + v + ".anf",
                        "<Document><Animation name=\"" + v +
                            "\" PopupX=\"0\" PopupY=\"0\"><Size Size=\"1\"/>"
                            "<Cycle frames=\"0\" repeat=\"1\"/></Animation></Document>");
      m_game->AddPictureToPack("cursors/" + v + "/" + v + "_01.png", SolidImage(4, 4, kWhite));
    }
    m_game->AddToPack("cursors/cursors.xml", cursors + "/>");
    m_game->AddToPack("inventory_scr/Inventoryconfig.xml", xml);
    m_game->Open(m_rig.Device(), m_rig.Sprite());
    // A failed ASSERT in a helper returns from the helper alone, so the screen would stay unloaded
    // while the calling test ran on and failed later.
    ASSERT_EQ(m_cursor.LoadCursors(m_rig.Device()), S_OK);
    Inventory()->Load("Inventoryconfig.xml");
  }

  CInventoryScreen* Inventory() { return CInventoryScreen::GetInstance(); }
  // The selected slot outlives the closing of the screen, so it is cleared here to keep one
  // opening from starting with the choice of the one before. Tests that expect the screen to stay
  // closed call Show themselves, as this helper asserts that it opened.
  void Open() {
    Inventory()->SetSelected(-1);
    Inventory()->Show(true);
    ASSERT_TRUE(Inventory()->IsVisible());
  }
  // One frame of input.
  void Frame(int x, int y, int left = 0, int right = 0) {
    // Buttons are passed as levels, not events: the screen has to find a press by comparing this
    // frame with the one before. A frame lasts 0.02 seconds, so thirty frames hold a button for
    // 0.6 seconds.
    Inventory()->Update(x, y, left, right, 0.02f, &m_cursor);
  }
  // A left (or right) click: down on one frame, up on the next.
  void Click(int x, int y, bool right = false) {
    // The screen acts on this first frame. The second one, with both buttons up, ends the press so
    // that the next Click counts as a new one, but it also hovers at the same place.
    Frame(x, y, right ? 0 : 1, right ? 1 : 0);
    Frame(x, y);
  }
  // Gives the middle of the 40 pixel picture in a column: column 2 is 180 + 100 + 20 = 300. Aiming
  // at the middle keeps a click clear of the slot's edges.
  static int SlotX(int c) { return kSlotX + c * kStep + 20; }
  static int SlotY(int r) { return kSlotY + r * kStep + 20; }
  // Keeps the order of the slots, so a comparison with Items checks the order as well as which
  // ones are shown.
  std::vector<std::string> VisibleItems() {
    std::vector<std::string> ids;
    for (const CInventorySlot& slot : Inventory()->GetSlots())
      if (slot.m_nVisible) ids.push_back(slot.m_strItemId);
    return ids;
  }

  CScreenRig m_rig;
  // Held by pointer so that a test can throw the whole folder away and start again with an empty
  // one for its next case.
  std::unique_ptr<CGameFolder> m_game = std::make_unique<CGameFolder>();
  FakeServices m_fakes;
  CGameCursor m_cursor;
};

// Both ends are included and numbers below ten get a leading zero: Items(9, 10) gives ITEM09 and
// ITEM10.
std::vector<std::string> Items(int from, int to) {
  std::vector<std::string> ids;
  for (int i = from; i <= to; ++i)
    ids.push_back(std::string("ITEM") + (i < 10 ? "0" : "") + std::to_string(i));
  return ids;
}

} // namespace

TEST_F(InventoryTest, ThirteenItemsFillThreeRowsOfFourAndTheDrawingShowsThem) {
  MakeInventory();
  Open();
  ASSERT_EQ(Inventory()->GetSlots().size(), 13u); // item 14 is not carried
  // An update is run before the slots are read, with the pointer away from the panel so that
  // nothing is hovered.
  Frame(10, 10);
  EXPECT_EQ(VisibleItems(), Items(1, 12));
  ASSERT_EQ(Inventory()->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  const SImageRGBA frame = m_rig.Frame();
  SaveFrame(frame, "inventory_13_items");
  for (int i = 0; i < 12; ++i) {
    // Slots fill row by row: i = 6 gives row 1, column 2, so its picture starts at (280, 180).
    const int r = i / 4, c = i % 4;
    const Rgba want =
        i == 4 ? kGrey : ItemColour(i + 1); // item 5's picture is missing: default.png
    // The first and last pixel of the 40 x 40 picture are both read, and then one in the gap after
    // it. Together they catch a picture that is shifted or scaled, not just one of the wrong
    // colour.
    EXPECT_TRUE(Near(PixelOf(frame, kSlotX + c * kStep, kSlotY + r * kStep), want)) << i;
    EXPECT_TRUE(Near(PixelOf(frame, kSlotX + c * kStep + 39, kSlotY + r * kStep + 39), want)) << i;
    EXPECT_TRUE(Near(PixelOf(frame, kSlotX + c * kStep + 45, kSlotY + r * kStep + 45), kPanel))
        << i; // the gap
  }
  // The thirteenth item would start here, at (180, 280), if a fourth row were drawn. The panel
  // reaches down to y 350, so its colour must still show.
  EXPECT_TRUE(Near(PixelOf(frame, kSlotX, kSlotY + 3 * kStep), kPanel)); // row 3 is not shown
  EXPECT_TRUE(Near(PixelOf(frame, 50, 50), kGrey));                      // the background
  EXPECT_TRUE(Near(PixelOf(frame, 470, 140), kBlue));                    // the knob at the top
  EXPECT_EQ(Inventory()->GetSlots()[4].m_Picture.GetFileName(),
            "item05.png"); // the name stays the item's
}

// Unlike the map screen, the inventory stays visible when its device objects go. It merely counts
// as not loaded until they are made again, and no second call to Show is needed.
TEST_F(InventoryTest, ADeviceResetWhileOpenReloadsEverySlotWithTheSameFallback) {
  MakeInventory();
  Open();
  Inventory()->DeleteDeviceObjects();
  EXPECT_TRUE(Inventory()->IsVisible());
  EXPECT_FALSE(Inventory()->IsLoaded());
  ASSERT_EQ(Inventory()->InitDeviceObjects(m_rig.Device()), S_OK);
  EXPECT_TRUE(Inventory()->IsLoaded());
  Frame(10, 10);
  ASSERT_EQ(Inventory()->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  const SImageRGBA frame = m_rig.Frame();
  EXPECT_TRUE(Near(PixelOf(frame, kSlotX, kSlotY + kStep), kGrey)); // item 5: default.png again
  // Item 6 has a picture of its own. Checking it next to item 5 shows that the fallback went to
  // the one slot that needs it and did not spread to its neighbour.
  EXPECT_TRUE(Near(PixelOf(frame, kSlotX + kStep, kSlotY + kStep), ItemColour(6)));
}

TEST_F(InventoryTest, TheScrollBarShowsTheLastRowFromHalfWayOn) {
  MakeInventory();
  Open();
  // Track: lo 130, hi 310. Drag the knob 88 pixels down (value 0.49), then 2 more (0.5).
  Frame(470, 135);
  // The knob is gripped 5 pixels below its top, and the drag is measured from the grip: moving the
  // pointer from 135 to 223 moves the knob 88 pixels, not 93.
  Frame(470, 135, 1);
  Frame(470, 223, 1);
  EXPECT_NEAR(Inventory()->GetScrollBar().GetValue(), 88.0f / 180.0f, 1e-6);
  // Thirteen items make four rows and three fit, so there is a single row to scroll. The value 88
  // / 180, about 0.49, still rounds down to the first position.
  EXPECT_EQ(VisibleItems(), Items(1, 12));
  Frame(470, 225, 1);
  EXPECT_FLOAT_EQ(Inventory()->GetScrollBar().GetValue(), 0.5f);
  // At exactly 0.5 the view moves on by one row: items 1 to 4 leave at the top and item 13 comes
  // in at the bottom, which makes nine shown items.
  EXPECT_EQ(VisibleItems(), Items(5, 13));
  Frame(470, 225);
  // The row shown first sits at the top: item 5 now in row 0.
  EXPECT_EQ(Inventory()->GetSlots()[4].m_nY, kSlotY);
  // Slot 12 belongs to row 3; with one row scrolled away it is placed in the third shown row, at y
  // 230.
  EXPECT_EQ(Inventory()->GetSlots()[12].m_nY, kSlotY + 2 * kStep);
  ASSERT_EQ(Inventory()->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  const SImageRGBA frame = m_rig.Frame();
  SaveFrame(frame, "inventory_scrolled");
  EXPECT_TRUE(Near(PixelOf(frame, kSlotX, kSlotY + 2 * kStep), ItemColour(13)));
  // The last row holds item 13 alone, so the place beside it must show the bare panel and nothing
  // left over from the earlier view.
  EXPECT_TRUE(Near(PixelOf(frame, kSlotX + kStep, kSlotY + 2 * kStep), kPanel));
  // The bottom end button steps down to the end: the value stays 1 from there.
  for (int i = 0; i < 30; ++i) Frame(470, 335, 1);
  // Holding the button on past the end must not carry the value beyond 1, where the row shown
  // first would lie outside the items.
  EXPECT_FLOAT_EQ(Inventory()->GetScrollBar().GetValue(), 1.0f);
  EXPECT_EQ(VisibleItems(), Items(5, 13));
}

TEST_F(InventoryTest, WhenEverythingFitsTheScrollBarCannotBePressed) {
  MakeInventory();
  // The trigger is cleared before opening because the slots are built from the carried items at
  // that moment. Twelve items fill the three rows exactly, the largest number that needs no
  // scrolling.
  CGameState::GetInstance()->GetTrigger("has_item13")->SetState(false);
  Open();
  ASSERT_EQ(Inventory()->GetSlots().size(), 12u);
  // The three points lie on the lower end button, on the knob and on the upper end button. Each
  // press starts from a frame with the button up, so it is a real press that must be refused, not
  // one ignored for being held.
  for (SPointF p : {SPointF{470, 335}, SPointF{470, 135}, SPointF{470, 115}}) {
    Frame(int(p.x), int(p.y));
    for (int i = 0; i < 5; ++i) {
      // The pointer also moves down 10 pixels a frame while pressed, so a knob that could be
      // dragged would leave y 130.
      Frame(int(p.x), int(p.y) + i * 10, 1);
      EXPECT_NE(Inventory()->GetScrollBar().GetKnob().GetState(), 2);
      EXPECT_NE(Inventory()->GetScrollBar().GetSecondButton().GetState(), 2);
    }
    EXPECT_EQ(Inventory()->GetScrollBar().GetKnob().GetY(), 130);
  }
}

// Each row sets up a cursor shape and perhaps a held item, makes one press on one slot and
// compares the cursor, the selected slot, the number of slots and the voices played. A reaction
// that changes what is carried rebuilds the slots, which clears the selection and puts the cursor
// back to 0.
TEST_F(InventoryTest, ClickTable) {
  struct SCase {
    const char* what;
    int cursor;   // the shape before the click
    int selected; // the slot picked up before (shape 7), else -1
    int col, row;
    bool right;
    int wantCursor, wantSelected;
    size_t wantSlots;
    std::vector<std::string> wantCalls;
  } cases[] = {
      {"the hand picks an item up", 3, -1, 0, 0, false, 7, 0, 13, {}},
      {"the hand picks up an item without a cursor picture", 3, -1, 1, 0, false, 7, 1, 13, {}},
      {"the held item on another item reacts: rebuilt without item 2",
       7,
       0,
       1,
       0,
       false,
       0,
       -1,
       12,
       {}},
      {"the held item on itself does nothing", 7, 0, 0, 0, false, 7, 0, 13, {}},
      {"the held item on an item without a reaction", 7, 0, 3, 0, false, 7, 0, 13, {}},
      {"the eye looks: voice and reaction, rebuilt without item 13",
       5,
       -1,
       2,
       0,
       false,
       0,
       -1,
       12,
       {"Sound.PlayTalk(look_item03)"}},
      {"the eye on an item without a look reaction keeps it selected",
       5,
       -1,
       3,
       0,
       false,
       5,
       3,
       13,
       {"Sound.PlayTalk(look_item04)"}},
      {"a right click with the eye gives the hand", 5, -1, 0, 0, true, 3, -1, 13, {}},
      {"a right click with the hand gives the eye", 3, -1, 0, 0, true, 5, -1, 13, {}},
      {"a right click drops the held item; over an item: the eye", 7, 0, 2, 1, true, 5, -1, 13, {}},
  };
  MakeInventory();
  for (const SCase& c : cases) {
    // Earlier rows use up items 2 and 13 through their reactions, so both are given back before
    // the screen opens and builds its slots. Without this, the outcome of a row would depend on
    // the rows before it.
    CGameState::GetInstance()->GetTrigger("has_item02")->SetState(true);
    CGameState::GetInstance()->GetTrigger("has_item13")->SetState(true);
    Inventory()->Show(false);
    m_cursor.DropItem();
    Open();
    // A frame with the button up, away from the slots, has to come first: a button already down on
    // the first frame after opening would not count as a press.
    Frame(700, 10);
    if (c.cursor == 7) {
      m_cursor.SetCursor(3);
      // The held item is really picked up with the hand instead of being set, so the slot, the
      // picture and the cursor agree. The slot number is used as a column of row 0, so it must lie
      // between 0 and 3.
      Click(SlotX(c.selected), SlotY(0));
      ASSERT_EQ(m_cursor.GetCurrent(), 7) << c.what;
    } else {
      m_cursor.SetCursor(c.cursor);
    }
    // Cleared after the preparation, so the journal holds what the tested hover and press cause
    // and nothing from opening or picking up.
    m_fakes.journal.Clear();
    Frame(SlotX(c.col), SlotY(c.row));
    if (c.cursor != 0 && c.cursor != 5)
      m_cursor.SetCursor(c.cursor); // hovering turns 0 into 5 only
    // The press acts; the state is read before the release frame (which hovers again).
    Frame(SlotX(c.col), SlotY(c.row), c.right ? 0 : 1, c.right ? 1 : 0);
    EXPECT_EQ(m_cursor.GetCurrent(), c.wantCursor) << c.what;
    EXPECT_EQ(Inventory()->GetSelected(), c.wantSelected) << c.what;
    EXPECT_EQ(Inventory()->GetSlots().size(), c.wantSlots) << c.what;
    std::vector<std::string> talks;
    for (const std::string& line : m_fakes.journal.Lines())
      if (line.rfind("Sound.PlayTalk", 0) == 0) talks.push_back(line);
    EXPECT_EQ(talks, c.wantCalls) << c.what;
  }
}

TEST_F(InventoryTest, ThePickedItemBecomesTheCursorAndIsFramed) {
  MakeInventory();
  Open();
  m_cursor.SetCursor(3);
  Frame(SlotX(0), SlotY(0));
  Click(SlotX(0), SlotY(0));
  EXPECT_EQ(m_cursor.GetItemPicture().GetWidth(), 30); // item01_cur.png
  ASSERT_NE(Inventory()->GetSelectedSlot(), nullptr);
  EXPECT_EQ(Inventory()->GetSelectedSlot()->m_strItemId, "ITEM01");
  ASSERT_EQ(Inventory()->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  const SImageRGBA frame = m_rig.Frame();
  SaveFrame(frame, "inventory_selected");
  // The highlight picture is 48 x 48 around a 40 x 40 item, so it sticks out by (48 - 40) / 2 = 4
  // pixels on each side. Offsets -4 and 43 are its first and last pixels.
  EXPECT_TRUE(Near(PixelOf(frame, kSlotX - 4, kSlotY - 4), kWhite)); // the frame, 4 px around
  EXPECT_TRUE(Near(PixelOf(frame, kSlotX + 43, kSlotY + 43), kWhite));
  // The highlight is solid white, so the item has to be drawn after it; the other way round it
  // would be covered.
  EXPECT_TRUE(Near(PixelOf(frame, kSlotX + 1, kSlotY + 1), ItemColour(1))); // the item on top
  // Goes back to the hand. With item 1 still held, the next click would use it on item 2 instead
  // of picking item 2 up.
  m_cursor.SetCursor(3);
  Frame(SlotX(1), SlotY(0));
  Click(SlotX(1), SlotY(0)); // no item02_cur.png: default_kurs.png
  EXPECT_EQ(m_cursor.GetItemPicture().GetWidth(), 12);
  Inventory()->Show(false);
  EXPECT_EQ(Inventory()->GetSelectedSlot()->m_strItemId, "ITEM02"); // outlives the closing
}

TEST_F(InventoryTest, HoverTurnsTheCursorIntoTheEyeAndNamesTheItem) {
  MakeInventory();
  Open();
  m_cursor.SetCursor(0);
  Frame(SlotX(1), SlotY(2));
  // Column 1 of row 2 is slot 2 * 4 + 1 = 9, counted from zero, which holds the tenth item.
  EXPECT_EQ(Inventory()->GetHoverName(), "Item 10");
  EXPECT_EQ(m_cursor.GetCurrent(), 5);
  Frame(kSlotX + 45, kSlotY + 5); // the gap between two slots
  EXPECT_EQ(Inventory()->GetHoverName(), "");
  EXPECT_EQ(m_cursor.GetCurrent(), 0);
  m_cursor.SetCursor(3);
  Frame(700, 10);
  EXPECT_EQ(m_cursor.GetCurrent(), 3); // only the eye goes back to normal
}

// The eye is the cursor throughout, so a press that gets through to an item shows up as one voice
// call. The rows whose first frame already has the button down stand for a click that opened the
// screen and is still held.
TEST_F(InventoryTest, ButtonsActOnThePressAndAPressHeldFromBeforeIsNone) {
  MakeInventory();
  struct SCase {
    const char* what;
    std::vector<std::array<int, 3>> frames; // x, y, left
    bool open;
    int looks;
  } cases[] = {
      {"powrot closes on the press", {{700, 10, 0}, {620, 430, 1}}, false, 0},
      {"mapa closes on the press (the act has no map: none opens)",
       {{700, 10, 0}, {570, 430, 1}},
       false,
       0},
      {"a press dragged onto powrot does not close",
       {{700, 10, 1}, {620, 430, 1}, {620, 430, 0}},
       true,
       0},
      {"held over powrot from before opening",
       {{620, 430, 1}, {620, 430, 1}, {620, 430, 0}},
       true,
       0},
      {"held over an item from before opening: no look",
       {{SlotX(0), SlotY(0), 1}, {SlotX(0), SlotY(0), 1}},
       true,
       0},
      {"a new press over the item after that looks",
       {{SlotX(0), SlotY(0), 1}, {SlotX(0), SlotY(0), 0}, {SlotX(0), SlotY(0), 1}},
       true,
       1},
  };
  for (const SCase& c : cases) {
    Inventory()->Show(false);
    m_cursor.SetCursor(5);
    Open();
    m_fakes.journal.Clear();
    for (const auto& f : c.frames)
      if (Inventory()->IsVisible()) Frame(f[0], f[1], f[2]);
    EXPECT_EQ(Inventory()->IsVisible(), c.open) << c.what;
    EXPECT_EQ(m_fakes.journal.Count("Sound.PlayTalk"), c.looks) << c.what;
  }
  // With "hidemap" set, "mapa" does nothing.
  CGameState::GetInstance()->GetTrigger("hidemap")->SetState(true);
  // Closed and opened again so that the trigger is taken into account, since the button's state is
  // settled on opening.
  Inventory()->Show(false);
  Open();
  Frame(700, 10);
  Frame(570, 430, 1);
  EXPECT_TRUE(Inventory()->IsVisible());
}

// While the game hides the map, its button neither lights up nor presses and is drawn dark;
// once the map is there, the next opening shows it as a control again.
TEST_F(InventoryTest, TheMapButtonIsGreyedWhileTheMapIsHidden) {
  MakeInventory();
  CGameState::GetInstance()->GetTrigger("hidemap")->SetState(true);
  Open();
  // This pointer is used again after the screen has been closed and reopened, so it relies on the
  // button list staying in place between openings.
  const CGuiButton* map = nullptr;
  for (const CGuiButton& button : Inventory()->GetButtons())
    if (button.GetID() == "mapa") map = &button;
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetAvailability(), CGuiButton::Greyed);
  Frame(570, 430); // over the button
  EXPECT_EQ(map->GetState(), CGuiButton::StateNormal) << "lights up";
  Frame(570, 430, 1);
  EXPECT_EQ(map->GetState(), CGuiButton::StateNormal) << "presses";
  EXPECT_TRUE(Inventory()->IsVisible());
  ASSERT_EQ(Inventory()->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  const SImageRGBA greyed = m_rig.Frame();
  SaveFrame(greyed, "inventory_map_greyed");
  const Rgba dark = PixelOf(greyed, 575, 425);
  // Bounds are used instead of an exact colour: a full channel of 255 shown at 0x70 / 0xFF becomes
  // 112, well between them. The lower one rules out a button that is not drawn as green at all.
  EXPECT_GT(dark[1], 40);
  EXPECT_LT(dark[1], 150) << "the button is drawn in its own colour, not dark";
  EXPECT_TRUE(Near(PixelOf(greyed, 625, 425), kRed)) << "the back button is not greyed";
  // Lets the button go, so the press does not run on into the next opening.
  Frame(570, 430);

  CGameState::GetInstance()->GetTrigger("hidemap")->SetState(false);
  Inventory()->Show(false);
  Open();
  EXPECT_EQ(map->GetAvailability(), CGuiButton::Active);
  Frame(570, 430);
  EXPECT_EQ(map->GetState(), CGuiButton::StateHighlight);
  ASSERT_EQ(Inventory()->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  EXPECT_TRUE(Near(PixelOf(m_rig.Frame(), 575, 425), kGreen));
}

// A count below 1 is raised to 1 with a warning and the screen still opens, while a picture the
// screen itself needs keeps it closed. HCount is checked in both cases, which shows how far the
// reading got: it is 4 when the Slots element was read and 1 when it was not.
TEST_F(InventoryTest, BadDefinitionsAreWarnedAndTheGameGoesOn) {
  struct SCase {
    const char* what;
    std::string xml;
    const char* missing;
    bool opens;
    const char* log;
    int hCount;
  } cases[] = {
      {"HCount 0", InventoryXml("HCount=\"0\" VCount=\"3\""), nullptr, true,
       "HCount=\"0\" is below 1", 1},
      {"VCount -2", InventoryXml("HCount=\"4\" VCount=\"-2\""), nullptr, true,
       "VCount=\"-2\" is below 1", 4},
      {"a missing highlight frame", InventoryXml(), "hl.png", false,
       "HighlightFrame \"hl.png\" cannot be read", 4},
      {"a missing knob", InventoryXml(), "knob.png", false, "of the Slider cannot be read", 4},
      {"not XML", "<InventoryScreen><Inventory>", nullptr, false, "does not parse", 1},
      {"an empty Slots element and no Buttons",
       "<I><Inventory><Background texture=\"dim.png\"/><Slots/><MainPanel X=\"1\" Y=\"2\" texture=\"bag.png\"/></Inventory></I>",
       nullptr, false, "cannot be read", 1},
      {"unknown extra elements at the end",
       [] {
         std::string xml = InventoryXml();
         // Puts the unknown elements just before the closing tag, after everything the screen
         // reads.
         return xml.insert(xml.find("</Inventory>"), "<Extra a=\"1\"/><More/>");
       }(),
       nullptr, true, nullptr, 4},
  };
  for (const SCase& c : cases) {
    // The old screen and the old pack both go, so a picture or a count left from the last case
    // cannot hide a failure in this one.
    CInventoryScreen::Release();
    m_game = std::make_unique<CGameFolder>();
    // Capturing starts before the definition is read, because some of the warnings come while
    // loading and not on opening.
    LogCapture log;
    MakeInventory(c.xml, c.missing);
    Inventory()->Show(true);
    EXPECT_EQ(Inventory()->IsVisible(), c.opens) << c.what;
    EXPECT_EQ(Inventory()->GetHCount(), c.hCount) << c.what;
    if (c.log != nullptr) EXPECT_TRUE(log.Contains(c.log)) << c.what << ": " << c.log;
    // A press and a release are sent even when the screen stayed closed: input must then be
    // harmless, whatever was left half loaded.
    Frame(SlotX(0), SlotY(0), 1);
    Frame(SlotX(0), SlotY(0), 0);
    if (Inventory()->IsVisible())
      EXPECT_EQ(Inventory()->Draw(m_rig.Device(), m_rig.Sprite()), S_OK) << c.what;
  }
}

TEST_F(InventoryTest, WritesWhatItReads) {
  MakeInventory();
  CXmlDocument out;
  out.Open(1, "InventoryScreen");
  Inventory()->Serialize(&out);
  CXmlFile again;
  ASSERT_EQ(again.LoadFromBuffer(out.ToXmlText().c_str(), ""), 1);
  CXmlDocument second;
  second.Open(1, "InventoryScreen");
  // The text is read back into a new screen. In the old one, values from the first reading could
  // stand in for any that were not written.
  CInventoryScreen::Release();
  CInventoryScreen::GetInstance()->DeSerialize(&again);
  CInventoryScreen::GetInstance()->Serialize(&second);
  EXPECT_EQ(second.ToXmlText(), out.ToXmlText());
  // Two texts that both lack the counts would also be equal, so one known pair of values is looked
  // for as well.
  EXPECT_NE(out.ToXmlText().find("HCount=\"4\" VCount=\"3\""), std::string::npos);
}
