// The loading picture: read from the pack's "loader" folder, centred over black in the
// loading frame the screens draw between the loader's steps, gone when hidden.

#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "ScreenTestKit.h"
#include "gui/LoadingScreen.h"
#include "gui/ScreenServices.h"

using vt::framework::E_FAIL;

using namespace vt::test;

namespace {

// Keeps the game picture of each loading frame, read before it is presented.
class CFrameKeeper : public CScreenServices {
public:
  using CScreenServices::CScreenServices;
  std::vector<SImageRGBA> frames;

protected:
  // Called from within RenderLoadingFrame, so each finished loading frame adds one picture and the
  // size of the list tells how many were drawn.
  void OnLoadingFrameDrawn() override {
    SImageRGBA frame;
    CGlobalPaths::GetInstance()->GetDevice()->ReadGamePicture(frame);
    frames.push_back(std::move(frame));
  }
};

// No game is loaded here: the loading picture needs just a device and a pack.
class LoadingScreenTest : public vt::test::CleanWorld {
protected:
  void SetUp() override { ASSERT_TRUE(m_rig.Create()); }
  void TearDown() override { vt::test::ReleaseWorld(); }
  CScreenRig m_rig;
  CGameFolder m_game;
};

} // namespace

TEST_F(LoadingScreenTest, ShowsThePackPictureCentredInTheLoadingFrameUntilHidden) {
  m_game.AddPictureToPack("loader/loader.png", SolidImage(320, 96, kYellow));
  m_game.Open(m_rig.Device(), m_rig.Sprite());
  CLoadingScreen* loading = CLoadingScreen::GetInstance();
  ASSERT_TRUE(loading->Show(m_rig.Device()));
  EXPECT_TRUE(loading->IsVisible());
  CFrameKeeper screens;
  screens.RenderLoadingFrame();
  loading->Hide();
  EXPECT_FALSE(loading->IsVisible());
  EXPECT_FALSE(loading->GetPicture().IsLoaded());
  // A frame is still drawn after hiding, but with nothing over the black, so the list grows to
  // two.
  screens.RenderLoadingFrame();
  ASSERT_EQ(screens.frames.size(), 2u);
  SaveFrame(screens.frames[0], "loading_frame");
  const SImageRGBA& shown = screens.frames[0];
  // On the 800 x 600 screen, a 320 x 96 picture starts at ((800 - 320) / 2, (600 - 96) / 2) =
  // (240, 252) and ends at (559, 347). The next two checks lie one pixel outside it.
  EXPECT_TRUE(Near(PixelOf(shown, 240, 252), kYellow));
  EXPECT_TRUE(Near(PixelOf(shown, 559, 347), kYellow));
  EXPECT_TRUE(Near(PixelOf(shown, 239, 252), kBlack));
  EXPECT_TRUE(Near(PixelOf(shown, 240, 348), kBlack));
  EXPECT_TRUE(Near(PixelOf(screens.frames[1], 400, 300), kBlack));
}

// Centring gives a start of -0.5 in both directions. Rounded to 0 or to -1, the picture still
// reaches all four corners.
TEST_F(LoadingScreenTest, APictureLargerThanTheScreenByOneCoversItAll) {
  m_game.AddPictureToPack("loader/loader.png", SolidImage(801, 601, kCyan));
  m_game.Open(m_rig.Device(), m_rig.Sprite());
  ASSERT_TRUE(CLoadingScreen::GetInstance()->Show(m_rig.Device()));
  CFrameKeeper screens;
  screens.RenderLoadingFrame();
  ASSERT_EQ(screens.frames.size(), 1u);
  for (int x : {0, 799})
    for (int y : {0, 599})
      EXPECT_TRUE(Near(PixelOf(screens.frames[0], x, y), kCyan)) << x << "," << y;
}

// The folder exists but holds another file, so Show has to report the failure and leave nothing to
// draw.
TEST_F(LoadingScreenTest, AMissingPictureLeavesItHiddenAndTheChangeGoesOn) {
  m_game.AddPictureToPack("loader/other.png", SolidImage(4, 4, kCyan));
  m_game.Open(m_rig.Device(), m_rig.Sprite());
  CLoadingScreen* loading = CLoadingScreen::GetInstance();
  EXPECT_FALSE(loading->Show(m_rig.Device()));
  EXPECT_FALSE(loading->IsVisible());
  EXPECT_EQ(loading->Draw(m_rig.Device(), m_rig.Sprite()), E_FAIL);
}

TEST_F(LoadingScreenTest, DeletingDeviceObjectsKeepsItShownAndALostDeviceSkipsTheFrame) {
  m_game.AddPictureToPack("loader/loader.png", SolidImage(16, 16, kYellow));
  m_game.Open(m_rig.Device(), m_rig.Sprite());
  CLoadingScreen* loading = CLoadingScreen::GetInstance();
  ASSERT_TRUE(loading->Show(m_rig.Device()));
  EXPECT_EQ(loading->DeleteDeviceObjects(), 0);
  EXPECT_TRUE(loading->IsVisible());
  // Shown and drawable are separate: the screen stays visible, but its picture went with the
  // device objects.
  EXPECT_EQ(loading->Draw(m_rig.Device(), m_rig.Sprite()), E_FAIL);
  m_rig.Device()->InjectLoss(false);
  CFrameKeeper screens;
  screens.RenderLoadingFrame();
  // The lost device makes the frame be skipped without being counted, and the loss is ended
  // afterwards so that TearDown works on a usable device.
  EXPECT_EQ(screens.GetLoadingFrames(), 0);
  m_rig.Device()->EndInjectedLoss();
}
