// The editor frame driven by scripted input snapshots: picking through transparent pixels,
// dragging, nudging with the arrows, Shift-scroll, Esc, placing Tevo; and removing or
// adding objects while they are selected, shown or dragged.

#include "LocationEditorFixture.h"
#include "editor/EditorFrame.h"
#include "editor/EditorFrameTevo.h"
#include "scene/AnimatedObject.h"

using namespace vt::test::editor;
using namespace vt::input;

namespace {

SInputState At(int x, int y, bool left = false, bool right = false) {
  SInputState input;
  input.x = x;
  input.y = y;
  input.mouse.rgbButtons[0] = left ? kDownBit : 0;
  input.mouse.rgbButtons[1] = right ? kDownBit : 0;
  return input;
}

class EditorFrameTest : public EditorTest {
protected:
  void SetUp() override {
    Build("Akt 1", "room");
    Place(0, 0, 0);     // rock: 120 x 120, opaque
    Place(1, 100, 100); // tree: 100 x 100 with a 10-pixel transparent border
    editor.ClearSelection();
    ASSERT_TRUE(editor.Save());
    frame.selectInPages = [this](CSceneObject* object) { picked.push_back(object); };
    frame.showObjectPosition = [this](CSceneObject* object) { shown.push_back(object); };
  }
  CLayer* Rock() { return location.GetLayer(1); }
  CLayer* Tree() { return location.GetLayer(2); }

  CEditorFrame frame{editor};
  std::vector<CSceneObject*> picked;
  std::vector<CSceneObject*> shown;
};

} // namespace

TEST_F(EditorFrameTest, PicksThroughTransparentPixelsWithTheSizeAllCursor) {
  struct SCase {
    int x, y;
    bool left;
    int want; // 0 none, 1 rock, 2 tree
    EEditorCursor cursor;
  };
  const SCase cases[] = {
      {105, 105, false, 0, EEditorCursor::SizeAll}, // hover only: nothing picked
      {105, 105, true, 1, EEditorCursor::SizeAll},  // the tree's border is transparent: the rock
      {150, 150, true, 2, EEditorCursor::SizeAll},
      {300, 400, true, 0, EEditorCursor::Arrow}, // empty ground clears the selection
      {300, 400, false, 0, EEditorCursor::Arrow},
  };
  for (const SCase& c : cases) {
    frame.Update(At(c.x, c.y), 0.02f); // the button goes down in the next frame
    frame.Update(At(c.x, c.y, c.left), 0.02f);
    CSceneObject* want = c.want == 1   ? Rock()
                         : c.want == 2 ? static_cast<CSceneObject*>(Tree())
                                       : nullptr;
    if (c.left) EXPECT_EQ(location.GetSelectedObject(), want) << c.x << "," << c.y;
    if (c.left) EXPECT_EQ(picked.back(), want) << c.x << "," << c.y;
    EXPECT_EQ(frame.Cursor(), c.cursor) << c.x << "," << c.y;
  }
  EXPECT_FALSE(editor.IsChanged()) << "picking changes nothing";
}

TEST_F(EditorFrameTest, DragsByTheCursorsMovementOverSeveralFrames) {
  frame.Update(At(150, 150, true), 0.02f);
  ASSERT_EQ(location.GetSelectedObject(), Tree());
  frame.Update(At(150, 150, true), 0.02f);
  EXPECT_FALSE(editor.IsChanged()) << "holding still is no change";
  for (int k = 1; k <= 3; ++k) frame.Update(At(150 + 5 * k, 150 + 3 * k, true), 0.02f);
  EXPECT_EQ(Tree()->GetX(), 115);
  EXPECT_EQ(Tree()->GetY(), 109);
  EXPECT_EQ(Rock()->GetX(), 0);
  EXPECT_TRUE(editor.IsChanged());
  EXPECT_EQ(shown.back(), Tree());
  EXPECT_EQ(editor.SelectedFields().x, 115) << "the page's fields follow";
  frame.Update(At(400, 400, false), 0.02f);
  frame.Update(At(410, 410, false), 0.02f);
  EXPECT_EQ(Tree()->GetX(), 115) << "released: no drag";
}

// A press nudges at once, and a tap lasting several frames is still one pixel; held, the
// arrow waits for the repeat delay (as a desktop's key repeat does), then nudges again each
// time more than the repeat interval has gathered.
TEST_F(EditorFrameTest, ArrowsNudgeOncePerTapAndRepeatOnlyAfterTheDelay) {
  static_assert(CEditorFrame::kArrowRepeatDelay == 0.5f);
  static_assert(CEditorFrame::kArrowRepeatInterval == 0.1f);
  frame.Update(At(150, 150, true), 0.02f);
  frame.Update(At(150, 150, false), 0.02f);
  struct SStep {
    float dt;
    int right, down;
    int x, y;
  };
  const SStep steps[] = {
      // A tap of 0.15 s over four frames: one pixel.
      {0.05f, 1, 0, 101, 100},
      {0.05f, 1, 0, 101, 100},
      {0.05f, 1, 0, 101, 100},
      {0.05f, 0, 0, 101, 100},
      // Held: nothing more until more than the delay has gathered, then every interval.
      {0.02f, 1, 0, 102, 100},
      {0.25f, 1, 0, 102, 100},
      {0.25f, 1, 0, 102, 100}, // exactly 0.5
      {0.01f, 1, 0, 103, 100}, // the delay over
      {0.10f, 1, 0, 103, 100}, // exactly the interval: not above
      {0.01f, 1, 0, 104, 100},
      {0.11f, 1, 0, 105, 100},
      {0.6f, 1, 0, 106, 100}, // one step per frame at most
      // Another arrow pressed while one is held: both axes at once, then the delay again.
      {0.02f, 1, 1, 107, 101},
      {0.3f, 1, 1, 107, 101},
      {0.21f, 1, 1, 108, 102},
      {0.5f, 0, 0, 108, 102},  // released: the mouse again
      {0.02f, 0, 1, 108, 103}, // pressed again: at once
      {0.02f, 0, 0, 108, 103},
      {0.02f, 1, 0, 109, 103},
      {0.02f, 0, 0, 109, 103}, // a tap: one pixel
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const SStep& s = steps[i];
    SInputState input = At(300, 400);
    input.right = s.right;
    input.down = s.down;
    frame.Update(input, s.dt);
    EXPECT_EQ(Tree()->GetX(), s.x) << "step " << i;
    EXPECT_EQ(Tree()->GetY(), s.y) << "step " << i;
  }
  EXPECT_EQ(location.GetSelectedObject(), Tree())
      << "while an arrow is held the mouse picks nothing";
  EXPECT_TRUE(editor.IsChanged());
}

TEST_F(EditorFrameTest, ShiftScrollsWithinTheLocationAndEscClearsTheSelection) {
  struct SCase {
    int left, right, scroll;
  };
  const SCase cases[] = {{0, 1, 20}, {0, 1, 40}, {1, 1, 40}, {1, 0, 20}, {1, 0, 0}, {1, 0, 0}};
  for (const SCase& c : cases) {
    SInputState input = At(10, 10);
    input.keys[DIK_LSHIFT] = kDownBit;
    input.left = c.left;
    input.right = c.right;
    frame.Update(input, 0.02f);
    EXPECT_EQ(location.GetScrollX(), c.scroll);
  }
  SInputState far = At(10, 10);
  far.keys[DIK_RSHIFT] = kDownBit;
  far.right = 1;
  for (int k = 0; k < 40; ++k) frame.Update(far, 0.02f);
  EXPECT_EQ(location.GetScrollX(), 400) << "1200 wide, 800 shown";
  // Picking adds the scroll: the tree at x 100..199 sits left of the window now.
  frame.Update(At(150 - 400 + 400, 150), 0.02f);
  frame.Update(At(150 - 400 + 400, 150, true), 0.02f);
  EXPECT_EQ(location.GetSelectedObject(), nullptr);
  for (int k = 0; k < 20; ++k) frame.Update(SInputState{}, 0.02f);
  SInputState back = At(10, 10);
  back.keys[DIK_LSHIFT] = kDownBit;
  back.left = 1;
  for (int k = 0; k < 20; ++k) frame.Update(back, 0.02f);
  frame.Update(At(150, 150, true), 0.02f);
  ASSERT_EQ(location.GetSelectedObject(), Tree());
  SInputState esc = At(150, 150, false);
  esc.keys[DIK_ESCAPE] = kDownBit;
  frame.Update(esc, 0.02f);
  EXPECT_EQ(location.GetSelectedObject(), nullptr);
  EXPECT_EQ(picked.back(), nullptr) << "the pages drop their selection";
}

TEST_F(EditorFrameTest, RightButtonPutsTevoOnWalkableGroundScaledByTheMap) {
  editor.EditScaling("1.5");
  struct SCase {
    int x, y;
    bool moves;
    int depth;
  };
  // Green 120 left of 400, 50 up to 800, 200 beyond, where the ground is not walkable.
  const SCase cases[] = {{100, 300, true, 120}, {500, 300, true, 50}, {900, 300, false, 50}};
  for (const SCase& c : cases) {
    const int before = tevo.placed;
    frame.Update(At(c.x, c.y, false, true), 0.02f);
    EXPECT_EQ(tevo.placed - before, c.moves ? 1 : 0) << c.x;
    EXPECT_EQ(tevo.depth, c.depth) << c.x;
    EXPECT_FLOAT_EQ(tevo.scale, float(c.depth + 100) * 1.5f * (1.0f / 355.0f)) << c.x;
    if (c.moves) EXPECT_EQ(tevo.x, c.x);
    frame.Update(At(c.x, c.y), 0.02f);
  }
  bool inDrawList = false;
  for (int i = 0; i < location.GetDrawCount(); ++i)
    inDrawList |= location.GetDrawListObject(i) == location.GetCharacterObject(0);
  EXPECT_TRUE(inDrawList);
}

TEST_F(EditorFrameTest, RemovingTheSelectedObjectWhileDraggingLeavesNothingBehind) {
  for (EEditorPage page :
       {EEditorPage::Layers, EEditorPage::Hotpoints, EEditorPage::BackgroundAnims}) {
    editor.SetShown(page, 0, true);
    CSceneObject* object = editor.RowObject(page, 0);
    object->Move(600 - object->GetX(), 300 - object->GetY());
    frame.Update(At(602, 302), 0.02f);
    frame.Update(At(602, 302, true), 0.02f);
    ASSERT_EQ(location.GetSelectedObject(), object);
    editor.RemoveRow(page, 0);
    EXPECT_EQ(location.GetSelectedObject(), nullptr);
    frame.Update(At(620, 320, true), 0.02f);
    frame.Update(At(640, 340, true), 0.02f);
    EXPECT_EQ(location.GetSelectedObject(), nullptr);
    frame.Update(At(640, 340), 0.02f);
    ASSERT_TRUE(env.device->BeginScene());
    EXPECT_GE(location.Draw(true), 0);
    env.device->EndScene();
  }
  EXPECT_EQ(editor.RowCount(EEditorPage::Layers), 1);
}

TEST_F(EditorFrameTest, AddingTwentyHotpointsWhileSomeAreShownKeepsTheDrawListSound) {
  const stdfs::path hotpoints = env.root / "locations" / "Akt 1" / "room" / "hotpoints";
  for (int k = 0; k < 20; ++k) {
    const std::string name = "h" + std::to_string(10 + k);
    WriteAnimation(env, hotpoints, name);
  }
  editor.SetShown(EEditorPage::Hotpoints, 0, true);
  editor.SelectRow(EEditorPage::Hotpoints, 0);
  CSceneObject* key = location.GetSelectedObject();
  ASSERT_NE(key, nullptr);
  const std::vector<std::string> names = editor.Addable(EEditorPage::Hotpoints);
  ASSERT_EQ(names.size(), 20u) << "\"key\" is in the location already";
  std::vector<std::string> batch(names.begin(), names.begin() + 10);
  EXPECT_EQ(editor.AddObjects(EEditorPage::Hotpoints, batch), 10);
  for (int row = 1; row <= 10; row += 3) editor.SetShown(EEditorPage::Hotpoints, row, true);
  EXPECT_EQ(editor.AddObjects(EEditorPage::Hotpoints, editor.Addable(EEditorPage::Hotpoints)), 10);
  EXPECT_EQ(location.GetSelectedObject(), key) << "the selection follows its object";
  EXPECT_EQ(location.GetHotpoint(20)->GetId(), "Akt 1\\room\\h29");
  int shownRows = 0;
  for (const SEditorRow& row : editor.Rows(EEditorPage::Hotpoints)) shownRows += row.shown;
  EXPECT_EQ(shownRows, 5);
  // Every object of the draw list is one of the location's, and each frame advances them.
  for (int i = 0; i < location.GetDrawCount(); ++i) {
    CSceneObject* object = location.GetDrawListObject(i);
    EXPECT_TRUE(object->GetType() != SCENE_HOTPOINT ||
                editor.FindRow(EEditorPage::Hotpoints, object) >= 0);
  }
  editor.RemoveRow(EEditorPage::Hotpoints, 4);
  editor.RemoveRow(EEditorPage::Hotpoints, 0);
  EXPECT_EQ(location.GetSelectedObject(), nullptr);
  for (int k = 0; k < 3; ++k) {
    frame.Update(At(5, 5), 0.05f);
    location.UpdateSceneObjects(0.05f);
    ASSERT_TRUE(env.device->BeginScene());
    EXPECT_GE(location.Draw(true), 0);
    env.device->EndScene();
  }
  EXPECT_EQ(editor.RowCount(EEditorPage::Hotpoints), 19);
}

TEST(EditorFrameTevo, TheRealTevoIsAddedToANewLocationAndPlacedByTheRightButton) {
  CSceneEnv env;
  SetMessageBoxInteractive(0);
  for (int k = 0; k <= 8; ++k) {
    const std::string base =
        k < 8 ? std::string("Tevo_chodzi_") + char('A' + k) : std::string("Tevo_obrot");
    env.WriteFrames(env.root / "animations" / base, base, k < 8 ? 2 : 16, 20, 40);
  }
  CLocation location;
  location.SetDevice(env.device.get(), env.sprite.get());
  CLocationEditor editor(location);
  CEditorTevo tevo;
  editor.SetTevo(&tevo);
  WritePictures(env, "Akt 1", "room");
  editor.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(editor.SelectLocation({"Akt 1", "room"}), ESwitchResult::NeedsPictures);
  ASSERT_TRUE(editor.NewFromPictures("bg.png", "map.png"));
  ASSERT_EQ(location.GetCharacterCount(), 1);
  CAnimatedObject* character = location.GetCharacter(0);
  CEditorFrame frame(editor);
  frame.Update(At(500, 300, false, true), 0.02f);
  EXPECT_EQ(character->GetX(), 500);
  EXPECT_EQ(character->GetY(), 300);
  EXPECT_EQ(character->GetDepth(), 50);
  EXPECT_FLOAT_EQ(character->GetScale(), 150.0f / 355.0f);
  frame.Update(At(900, 300, false, true), 0.02f);
  EXPECT_EQ(character->GetX(), 500) << "not walkable there";
}
