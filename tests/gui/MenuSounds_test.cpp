// The menu's sounds through the real sound front end (its engine pulled by hand): the menu
// music plays while the menu shows and stops when it hides; the options' test sample loops
// while the effects or speech knob is held and stops when the knob is let go, and also when
// Esc closes the options with the knob still held.

#include <gtest/gtest.h>

#include "../sound/engine/SoundTestHelpers.h"
#include "MenuTestWorld.h"
#include "sound/GameSound.h"

using namespace vt::test;
using namespace vt::input;

namespace {

class MenuSounds : public MenuWorld {
protected:
  void SetUp() override {
    const std::string wave = [] {
      const std::vector<uint8_t> bytes = vt::test::sound::RampWave(0.5);
      return std::string(bytes.begin(), bytes.end());
    }();
    const std::filesystem::path sounds = scratch / "data/Sounds";
    for (const char* file : {"UIFx/efekty.wav", "UIFx/gadki.wav", "UIFx/pushbutton.wav",
                             "UIFx/Checkbox.wav", "Music/menu.wav"})
      WriteFile(sounds / file, wave);
    CResourcePacks::GetInstance()->SetPath((scratch / "data").string());
    ASSERT_TRUE(CGameSound::GetInstance()->Init(nullptr, vt::test::sound::ManualSetup()));
    MenuWorld::SetUp();
  }
  // Presses the knob of a slider and holds it over a few frames.
  void HoldKnob(int slider) {
    CGuiButton& knob = COptionsScreen::GetInstance()->GetSlider(slider).GetKnob();
    const int x = knob.GetX() + 5, y = knob.GetY() + 9;
    Frame(x, y, 0);
    Frame(x, y, 1);
    Frame(x - 20, y, 1);
  }
};

TEST_F(MenuSounds, TheMenuMusicPlaysWhileTheMenuShowsAndStopsWhenItHides) {
  CUserMenu* menu = CUserMenu::GetInstance();
  ASSERT_TRUE(menu->IsMusicPlaying());
  Click(kMenuButtonX, MenuButtonY(CUserMenu::ButtonNewGame));
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_FALSE(menu->IsMusicPlaying());
  Frame(5, 5, 0, {DIK_ESCAPE});
  EXPECT_TRUE(menu->IsVisible());
  EXPECT_TRUE(menu->IsMusicPlaying());
}

TEST_F(MenuSounds, TheTestSampleLoopsWhileAKnobIsHeldAndStopsWithIt) {
  Click(kMenuButtonX, MenuButtonY(CUserMenu::ButtonOptions));
  COptionsScreen* options = COptionsScreen::GetInstance();
  ASSERT_TRUE(options->IsVisible());
  HoldKnob(COptionsScreen::SliderEffects);
  EXPECT_TRUE(options->IsTestSamplePlaying());
  Frame(100, 100, 0);
  EXPECT_FALSE(options->IsTestSamplePlaying());
  // The music slider has no test sample.
  HoldKnob(COptionsScreen::SliderMusic);
  EXPECT_FALSE(options->IsTestSamplePlaying());
  Frame(100, 100, 0);

  // Esc with the speech knob still held closes the options: the sample stops too.
  HoldKnob(COptionsScreen::SliderSpeech);
  ASSERT_TRUE(options->IsTestSamplePlaying());
  Frame(mouseX, mouseY, 1, {DIK_ESCAPE});
  EXPECT_FALSE(options->IsVisible());
  EXPECT_FALSE(options->IsTestSamplePlaying());
}

// A key typed into a save's name when the name has no more room is heard being refused; the
// keys that were taken are not.
TEST_F(MenuSounds, AKeyTheSaveNameHasNoRoomForIsHeard) {
  Click(kMenuButtonX, MenuButtonY(CUserMenu::ButtonNewGame));
  Frame(5, 5, 0, {DIK_ESCAPE});
  Frame(5, 5, 0);
  Click(kMenuButtonX, MenuButtonY(CUserMenu::ButtonSaves));
  CSaveScreen* saves = CSaveScreen::GetInstance();
  ASSERT_TRUE(saves->IsVisible());
  Click(SlotX(6) + 55, SlotY(6) + 140); // slot 7's save button
  ASSERT_EQ(saves->GetEditedSlot(), 7);
  // The 72 x 50 name rectangle takes twenty of these letters (two lines of ten).
  for (int i = 0; i < 20; ++i) {
    Type({i % 2 ? DIK_W : DIK_M});
    ASSERT_FALSE(saves->IsRefusedKeySounding()) << "letter " << i + 1 << " was taken";
  }
  Type({DIK_M});
  EXPECT_TRUE(saves->IsRefusedKeySounding());
}

} // namespace
