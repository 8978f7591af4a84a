// Push and check buttons: the state machine driven by polled pointer and button levels (as
// rows and as click sequences), the alpha hit test, availability, the pictures drawn per
// state, and the positional XML form.

#include <gtest/gtest.h>

#include "ScreenTestKit.h"
#include "foundation/XmlFile.h"
#include "gui/GuiButton.h"

using vt::framework::S_OK;

using namespace vt::test;

namespace {

// A 40 x 20 button at (100, 100): normal red, highlight green, pressed blue, check yellow
// (a 10 x 10 mark in the middle), each with a transparent 4 x 4 notch at its top-left.
class GuiButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_rig.Start());
    const Rgba colours[4] = {kRed, kGreen, kBlue, kYellow};
    const char* names[4] = {"n.png", "h.png", "p.png", "c.png"};
    for (int i = 0; i < 4; ++i) {
      // The mark covers x 15 to 24 and y 5 to 14 of its picture. On a button at (100, 100) the
      // pixel (120, 110) therefore falls on the mark, and (102, 118) shows only the state picture
      // beneath.
      SImageRGBA picture = i == 3 ? SolidImage(40, 20, kClear) : SolidImage(40, 20, colours[i]);
      if (i == 3)
        FillRect(picture, 15, 5, 10, 10, kYellow);
      else
        FillRect(picture, 0, 0, 4, 4, kClear);
      WritePng(m_dir / names[i], picture);
    }
  }

  // A fatal assertion needs a function that returns void, and it leaves only this helper, not the
  // test. The two makers below return a button, so they check with EXPECT instead.
  void Read(CGuiButton& button, const std::string& xml) {
    CXmlFile file;
    ASSERT_EQ(file.LoadFromBuffer(xml.c_str(), ""), 1);
    button.DeSerialize(&file);
  }

  // The pictures are numbered by the order of their elements: 0 normal, 1 highlight, 2 pressed.
  // The states have the same numbers, so state 2 draws picture 2. A check button adds its mark as
  // picture 3.
  CGuiButton MakeButton() {
    CGuiButton button;
    Read(button,
         "<S><Button ID=\"ok\" x=\"100\" y=\"100\"><StdState texture=\"n.png\"/>"
         "<HighlightState texture=\"h.png\"/><PressedState texture=\"p.png\"/></Button></S>");
    EXPECT_EQ(button.LoadTextures(m_rig.Device(), m_dir.Path()), S_OK);
    return button;
  }

  CCheckButton MakeCheck(int check) {
    CCheckButton button;
    Read(
        button,
        "<S><CheckButton ID=\"win\" x=\"100\" y=\"100\" check=\"" + std::to_string(check) +
            "\"><StdState texture=\"n.png\"/><HighlightState texture=\"h.png\"/>"
            "<PressedState texture=\"p.png\"/><CheckedState texture=\"c.png\"/></CheckButton></S>");
    EXPECT_EQ(button.LoadTextures(m_rig.Device(), m_dir.Path()), S_OK);
    return button;
  }

  CScreenRig m_rig;
  ScratchDir m_dir;
};

// One frame of input.
struct SStep {
  // The down field is the level of the mouse button in that frame, not an event. The button under
  // test has to find the press itself, by comparing the level with its latch from the frame
  // before.
  int x, y, down;
};
// With the button at (100, 100), kOver is its texel (20, 10) and kNotchDown is texel (1, 1),
// inside the box but transparent. kAway lies outside the box.
constexpr SStep kOver{120, 110, 0}, kOverDown{120, 110, 1}, kAway{300, 300, 0},
    kAwayDown{300, 300, 1}, kNotchDown{101, 101, 1};

// Runs the steps and returns the state after each.
template <typename Button>
std::vector<int> RunSteps(Button& button, std::initializer_list<SStep> steps) {
  std::vector<int> states;
  for (const SStep& s : steps) {
    button.Update(s.x, s.y, s.down);
    states.push_back(button.GetState());
  }
  return states;
}

} // namespace

TEST_F(GuiButtonTest, ReadsItsAttributesAndThreePicturesByPosition) {
  CGuiButton button = MakeButton();
  EXPECT_EQ(button.GetID(), "ok");
  EXPECT_EQ(button.GetX(), 100);
  EXPECT_EQ(button.GetY(), 100);
  EXPECT_EQ(button.GetPicture(2).GetFileName(), "p.png");
  // The file gives no size, so the 40 x 20 come from the loaded picture.
  EXPECT_EQ(button.GetWidth(), 40);
  EXPECT_EQ(button.GetHeight(), 20);
}

TEST_F(GuiButtonTest, UpdateRowsDecideTheStateLatchAndResult) {
  // The latch is the mouse level of the last frame. A press needs latch 0 and down 1 over the
  // button: the fourth row goes to state 2, while "dragged on while held" has latch 1 and only
  // reaches 1. The latch follows the mouse off the button too, but stays as it was on a greyed or
  // hidden one.
  struct SRow {
    const char* what;
    int availability, state, latch;
    SStep input;
    int wantState, wantLatch, wantResult;
  } rows[] = {
      {"greyed stays frozen", 1, 1, 0, kOverDown, 1, 0, 1},
      {"hidden stays frozen", 2, 0, 1, kOver, 0, 1, 2},
      {"held press stays pressed off the button", 0, 2, 1, kAwayDown, 2, 1, 1},
      {"button goes down over it", 0, 1, 0, kOverDown, 2, 1, 0},
      {"pointer over it, button up", 0, 0, 0, kOver, 1, 0, 1},
      {"dragged on while held", 0, 0, 1, kOverDown, 1, 1, 1},
      {"released over it", 0, 2, 1, kOver, 1, 0, 1},
      {"released elsewhere", 0, 2, 1, kAway, 0, 0, 0},
      {"pointer away", 0, 1, 0, kAway, 0, 0, 0},
      {"a transparent texel is not the button", 0, 0, 0, kNotchDown, 0, 1, 0},
  };
  for (const SRow& r : rows) {
    // Each row sets up its latch, state and availability directly on a new button, so that a
    // single Update shows one transition with no earlier frames behind it.
    CGuiButton button = MakeButton();
    button.Reset(r.latch);
    button.SetState(r.state);
    button.SetAvailability(r.availability);
    const int result = button.Update(r.input.x, r.input.y, r.input.down);
    EXPECT_EQ(button.GetState(), r.wantState) << r.what;
    EXPECT_EQ(button.GetLatch(), r.wantLatch) << r.what;
    EXPECT_EQ(result != 0, r.wantResult != 0) << r.what;
    // A wanted result of 0 or 1 stands only for zero or non-zero. The hidden row wants exactly 2,
    // so it alone is compared by value.
    if (r.wantResult > 1) EXPECT_EQ(result, r.wantResult) << r.what;
  }
}

TEST_F(GuiButtonTest, ClickSequences) {
  // A click is complete when the state goes from 2 to 1, as at the end of the first and fourth
  // cases. In the second case the mouse is already down when it reaches the button, so the state
  // never gets to 2 and the release does not count.
  struct SCase {
    const char* what;
    std::vector<SStep> steps;
    std::vector<int> states;
  } cases[] = {
      {"press and release over it", {kAway, kOver, kOverDown, kOverDown, kOver}, {0, 1, 2, 2, 1}},
      {"down outside, drag on, release", {kAwayDown, kOverDown, kOverDown, kOver}, {0, 1, 1, 1}},
      {"press, drag off, keep holding, release off",
       {kOverDown, kAwayDown, kAwayDown, kAway},
       {2, 2, 2, 0}},
      {"press, drag off and back, release over it",
       {kOverDown, kAwayDown, kOverDown, kOver},
       {2, 2, 2, 1}},
      {"a press on the transparent notch", {kNotchDown, kOverDown, kOver}, {0, 1, 1}},
  };
  for (const SCase& c : cases) {
    CGuiButton button = MakeButton();
    std::vector<int> states;
    // The steps are held in a vector, which the initializer_list parameter of RunSteps does not
    // take, so the loop is written out here.
    for (const SStep& s : c.steps) {
      button.Update(s.x, s.y, s.down);
      states.push_back(button.GetState());
    }
    EXPECT_EQ(states, c.states) << c.what;
  }
}

TEST_F(GuiButtonTest, APressThatEndsOverAnotherButtonActsOnNeither) {
  CGuiButton a = MakeButton();
  CGuiButton b = MakeButton();
  // Move adds to the position: 100 + 100 = 200, so x 220 on this button is the same texel as x 120
  // on the other.
  b.Move(100, 0); // (200, 100)
  const SStep overA{120, 110, 0}, downA{120, 110, 1}, downB{220, 110, 1}, upB{220, 110, 0};
  std::vector<int> statesA, statesB;
  // Both buttons get every frame, even when the pointer is elsewhere. On downA button b only
  // latches the held mouse. Without that update its latch would still be 0 on downB, and the drag
  // would look like a new press.
  for (const SStep& s : {overA, downA, downB, upB}) {
    a.Update(s.x, s.y, s.down);
    b.Update(s.x, s.y, s.down);
    statesA.push_back(a.GetState());
    statesB.push_back(b.GetState());
  }
  // A stays pressed while held and ends normal (released elsewhere): it never passes from
  // pressed to highlight, which is what a screen acts on. B is only hovered, never pressed.
  EXPECT_EQ(statesA, (std::vector<int>{1, 2, 2, 0}));
  EXPECT_EQ(statesB, (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(GuiButtonTest, AButtonHeldWhenItsScreenOpensIsNotANewPress) {
  CGuiButton button = MakeButton();
  // The latch starts at 1, so the first held frames only highlight. The release in the third step
  // clears it, and the fourth step is then a true press with state 2. With a latch of 0 the first
  // step would already give 2.
  button.Reset(/*down=*/1);
  EXPECT_EQ(RunSteps(button, {kOverDown, kOverDown, kOver, kOverDown}),
            (std::vector<int>{1, 1, 1, 2}));
}

TEST_F(GuiButtonTest, GreyedButtonsAreHitButFrozenAndHiddenOnesAreNeither) {
  CGuiButton button = MakeButton();
  button.SetAvailability(CGuiButton::Greyed);
  EXPECT_TRUE(button.HitTest(120, 110));
  EXPECT_EQ(RunSteps(button, {kOverDown, kOver}), (std::vector<int>{0, 0}));
  button.SetAvailability(CGuiButton::Hidden);
  EXPECT_FALSE(button.HitTest(120, 110));
  // Drawing a hidden button succeeds and leaves the picture black, so a screen need not treat it
  // as an error.
  EXPECT_EQ(button.Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  EXPECT_TRUE(Near(PixelOf(m_rig.Frame(), 120, 110), kBlack));
}

TEST_F(GuiButtonTest, EachStateDrawsItsOwnPicture) {
  CGuiButton button = MakeButton();
  const Rgba want[3] = {kRed, kGreen, kBlue};
  for (int state = 0; state < 3; ++state) {
    m_rig.Clear();
    button.SetState(state);
    ASSERT_EQ(button.Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
    const SImageRGBA frame = m_rig.Frame();
    if (state == 2) SaveFrame(frame, "button_pressed");
    // The two pixels are the bottom corners of the 40 x 20 box. The top-left corner cannot be used
    // because the notch is there, and x 140 is the first column outside.
    EXPECT_TRUE(Near(PixelOf(frame, 100, 119), want[state])) << state;
    EXPECT_TRUE(Near(PixelOf(frame, 139, 119), want[state])) << state;
    EXPECT_TRUE(Near(PixelOf(frame, 101, 101), kBlack)) << state; // the transparent notch
    EXPECT_TRUE(Near(PixelOf(frame, 140, 110), kBlack)) << state;
  }
}

TEST_F(GuiButtonTest, AMissingPictureReleasesTheOthersAndIsNeverHit) {
  CGuiButton button = MakeButton();
  // The button has loaded all its pictures once, so picture 0 is present when the second load
  // fails on picture 1. It must then be gone, which leaves the button without a size and so never
  // hit.
  button.GetPicture(1).SetFileName("missing.png");
  EXPECT_LT(button.LoadTextures(m_rig.Device(), m_dir.Path()), 0);
  EXPECT_FALSE(button.GetPicture(0).IsLoaded());
  EXPECT_FALSE(button.HitTest(120, 110));
  EXPECT_FALSE(button.HitTestBox(100, 100)); // a 0 x 0 box
  EXPECT_EQ(button.Update(120, 110, 1), 0);
  EXPECT_EQ(button.GetState(), 0);
}

TEST_F(GuiButtonTest, ACheckButtonTurnsOnByACompleteClickAndPreviewsWhileHeld) {
  // A click sets the check and does not toggle it: the second case starts at 1 and stays at 1. In
  // the third case the press is released off the button, so the state goes from 2 to 0 and the
  // check stays clear.
  struct SCase {
    int check;
    std::vector<SStep> steps;
    int wantCheck;
  } cases[] = {
      {0, {kOver, kOverDown, kOver}, 1},
      {1, {kOver, kOverDown, kOver}, 1},
      {0, {kOverDown, kAway}, 0},
  };
  for (const SCase& c : cases) {
    CCheckButton button = MakeCheck(c.check);
    for (const SStep& s : c.steps) button.Update(s.x, s.y, s.down);
    EXPECT_EQ(button.GetCheck(), c.wantCheck);
  }
  // The mark: drawn when set and not pressed, or clear and pressed.
  struct SDraw {
    int check, state;
    bool mark;
  } draws[] = {{1, 0, true}, {1, 2, false}, {0, 2, true}, {0, 1, false}};
  // A new button is made for each row and its state is set by hand, so the drawing is checked
  // apart from the clicks that would lead there.
  for (const SDraw& d : draws) {
    m_rig.Clear();
    CCheckButton button = MakeCheck(d.check);
    button.SetState(d.state);
    ASSERT_EQ(button.Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
    const SImageRGBA frame = m_rig.Frame();
    EXPECT_EQ(Near(PixelOf(frame, 120, 110), kYellow), d.mark) << d.check << " " << d.state;
    EXPECT_FALSE(Near(PixelOf(frame, 102, 118), kYellow)); // the state picture around the mark
  }
}

TEST_F(GuiButtonTest, WritesWhatItReads) {
  CCheckButton button = MakeCheck(1);
  CXmlDocument out;
  out.Open(1, "S");
  button.Serialize(&out);
  const std::string text = out.ToXmlText();
  EXPECT_NE(text.find("<CheckButton ID=\"win\" x=\"100\" y=\"100\" check=\"1\">"),
            std::string::npos)
      << text;
  // The second button is filled from the written text alone and loads no pictures, so these checks
  // compare names. Picture 3 shows that the mark keeps its place after the three state pictures.
  CCheckButton again;
  CXmlFile file;
  ASSERT_EQ(file.LoadFromBuffer(text.c_str(), ""), 1);
  again.DeSerialize(&file);
  EXPECT_EQ(again.GetCheck(), 1);
  EXPECT_EQ(again.GetPicture(3).GetFileName(), "c.png");
  EXPECT_EQ(again.GetPicture(1).GetFileName(), "h.png");
}
