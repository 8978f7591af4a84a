// The random player of the soak: the same seed replays the same input, its presses never
// land on what must not be clicked, names are typed only while one is edited, and clicks
// aimed at the location's objects hit them where they are drawn.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "testdrivers/MonkeyInput.h"
#include "platform/input/KeyCodes.h"

using namespace vt::input;

namespace {

// A box whose object is a disc in its middle: points in the box's corners miss it.
constexpr SRectI kBox{300, 200, 400, 300};
int DiscAt(int x, int y) {
  const int dx = x - 350, dy = y - 250;
  return dx * dx + dy * dy <= 30 * 30 ? 0 : -1;
}

SMonkeyView PlayView() {
  SMonkeyView view;
  view.screen = kMonkeyPlay;
  view.gameLoaded = true;
  view.targets.push_back({kBox, EMonkeyTarget::Object, 0});
  return view;
}

SMonkeyView MenuView() {
  SMonkeyView view;
  view.screen = EGameScreen::Menu;
  view.gameLoaded = true;
  view.targets.push_back({{270, 170, 530, 220}, EMonkeyTarget::Button, -1});
  view.targets.push_back({{546, 224, 566, 254}, EMonkeyTarget::Knob, -1});
  view.avoid.push_back({0, 300, 800, 600}); // the lower half
  return view;
}

std::vector<SInputState> Play(uint32_t seed, const SMonkeyView& view, int frames) {
  CMonkeyInput input(seed);
  std::vector<SInputState> states;
  for (int i = 0; i < frames; ++i) states.push_back(input.Next(view, DiscAt));
  return states;
}

bool Same(const SInputState& a, const SInputState& b) {
  return a.x == b.x && a.y == b.y &&
         std::equal(std::begin(a.keys), std::end(a.keys), std::begin(b.keys)) &&
         std::equal(std::begin(a.mouse.rgbButtons), std::end(a.mouse.rgbButtons),
                    std::begin(b.mouse.rgbButtons));
}

int SameFrames(const std::vector<SInputState>& a, const std::vector<SInputState>& b) {
  int same = 0;
  for (size_t i = 0; i < a.size(); ++i) same += Same(a[i], b[i]) ? 1 : 0;
  return same;
}

// The frames where a mouse button goes down.
std::vector<SInputState> Presses(const std::vector<SInputState>& states, int button) {
  std::vector<SInputState> presses;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].mouse.rgbButtons[button] && (i == 0 || !states[i - 1].mouse.rgbButtons[button]))
      presses.push_back(states[i]);
  return presses;
}

} // namespace

TEST(MonkeyInput, TheSameSeedReplaysTheSameInputAndAnotherDoesNot) {
  for (const SMonkeyView& view : {PlayView(), MenuView()}) {
    const std::vector<SInputState> first = Play(7, view, 3000), again = Play(7, view, 3000),
                                   other = Play(8, view, 3000);
    EXPECT_EQ(SameFrames(first, again), 3000);
    EXPECT_LT(SameFrames(first, other), 2500);
  }
}

TEST(MonkeyInput, NoPressLandsOnWhatMustNotBeClicked) {
  const SMonkeyView view = MenuView();
  const std::vector<SInputState> states = Play(3, view, 20000);
  int presses = 0;
  for (int button : {0, 1})
    for (const SInputState& press : Presses(states, button)) {
      ++presses;
      EXPECT_LT(press.y, 300) << press.x << "," << press.y;
    }
  EXPECT_GT(presses, 200);
}

TEST(MonkeyInput, ClicksAimedAtAnObjectHitItWhereItIsDrawn) {
  const std::vector<SInputState> presses = Presses(Play(5, PlayView(), 20000), 0);
  int onObject = 0, inBoxMissingIt = 0;
  for (const SInputState& press : presses) {
    const bool inBox = press.x >= kBox.left && press.x < kBox.right && press.y >= kBox.top &&
                       press.y < kBox.bottom;
    if (DiscAt(press.x, press.y) == 0)
      ++onObject;
    else if (inBox)
      ++inBoxMissingIt;
  }
  // The disc covers 28 % of its box: a blind point in the box would miss it more often than not.
  EXPECT_GT(onObject, int(presses.size()) / 5);
  EXPECT_LT(inBoxMissingIt, onObject / 10);
}

TEST(MonkeyInput, NamesAreTypedOnlyWhileOneIsEdited) {
  const std::set<int> typing = {
      DIK_Q, DIK_W, DIK_E, DIK_R, DIK_T, DIK_Y, DIK_U,     DIK_I,    DIK_O,      DIK_P,
      DIK_A, DIK_S, DIK_D, DIK_F, DIK_G, DIK_H, DIK_J,     DIK_K,    DIK_L,      DIK_Z,
      DIK_X, DIK_C, DIK_V, DIK_B, DIK_N, DIK_M, DIK_SPACE, DIK_BACK, DIK_RETURN, DIK_ESCAPE};
  SMonkeyView editing;
  editing.screen = EGameScreen::Saves;
  editing.typingName = true;
  CMonkeyInput input(11);
  std::set<int> seen;
  int clicks = 0;
  for (int i = 0; i < 2000; ++i) {
    const SInputState state = input.Next(editing, DiscAt);
    clicks += state.mouse.rgbButtons[0] ? 1 : 0;
    for (int key = 0; key < 256; ++key)
      if (state.keys[key]) seen.insert(key);
  }
  EXPECT_EQ(clicks, 0);
  for (int key : seen) EXPECT_TRUE(typing.count(key)) << key;
  EXPECT_TRUE(seen.count(DIK_RETURN));
  EXPECT_GT(int(seen.size()), 15);
  EXPECT_GT(input.Counts().namesTyped, 20);
  // Out of the save screen no letters are typed: the play screen's keys are its shortcuts.
  seen.clear();
  CMonkeyInput player(11);
  for (int i = 0; i < 5000; ++i) {
    const SInputState state = player.Next(PlayView(), DiscAt);
    for (int key = 0; key < 256; ++key)
      if (state.keys[key]) seen.insert(key);
  }
  EXPECT_EQ(seen, (std::set<int>{DIK_ESCAPE, DIK_I, DIK_M, DIK_SPACE, DIK_RETURN}));
}
