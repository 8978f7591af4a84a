// The sample game's own menu screens (data/demo/usermenu_scr): every file reads, every
// picture loads, and each screen draws; the frames are written to look at. The player's
// folder is a scratch folder, so nothing is written into the sample game.

#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "MenuTestWorld.h"

using namespace vt::test;

namespace {

class SampleGameMenus : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    CResourcePacks::GetInstance()->SetPath(demo.string());
    CPlayerData::SetFolder(scratch / "player");
    CGlobalPaths::GetInstance()->Init(rig.Device(), demo.string().c_str());
    CGlobalPaths::GetInstance()->SetSprite(rig.Sprite());
    CUserMenu::ResetFirstShow();
  }
  void TearDown() override {
    vt::test::ReleaseWorld();
    CUserMenu::ResetFirstShow();
  }
  // The share of pixels that are not black.
  double Lit(const SImageRGBA& frame) {
    size_t lit = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4)
      if (frame.pixels[i] + frame.pixels[i + 1] + frame.pixels[i + 2] > 30) ++lit;
    return double(lit) / double(frame.width * frame.height);
  }

  const std::filesystem::path demo = std::filesystem::path(VT_SOURCE_DIR) / "data/demo";
  const std::filesystem::path menu = demo / "usermenu_scr";
  ScratchDir scratch;
  CScreenRig rig;
};

TEST_F(SampleGameMenus, EveryScreenReadsLoadsAndDraws) {
  LogCapture log;
  ASSERT_TRUE(CUserMenu::GetInstance()->Load(menu / "usermenuconfig.xml"));
  ASSERT_TRUE(
      CSaveScreen::GetInstance()->Load(menu / "save/saveconfig.xml", menu / "save/savenames.xml"));
  ASSERT_TRUE(COptionsScreen::GetInstance()->Load(menu / "options/optionsconfig.xml"));
  ASSERT_TRUE(CAuthorsScreen::GetInstance()->Load(menu / "authors/authorsconfig.xml"));
  ASSERT_TRUE(CMessageBox::GetInstance()->Load(menu / "message/messagebox.xml"));
  CRenderDevice* device = rig.Device();
  EXPECT_GE(CSaveScreen::GetInstance()->InitDeviceObjects(device), 0);
  EXPECT_GE(COptionsScreen::GetInstance()->InitDeviceObjects(device), 0);
  EXPECT_GE(CAuthorsScreen::GetInstance()->InitDeviceObjects(device), 0);
  EXPECT_GE(CMessageBox::GetInstance()->InitDeviceObjects(device), 0);
  EXPECT_GE(CUserMenu::GetInstance()->InitDeviceObjects(device), 0);
  ASSERT_TRUE(CUserMenu::GetInstance()->IsVisible());
  EXPECT_GT(CAuthorsScreen::GetInstance()->GetEntryCount(), 0);

  const auto draw = [&](auto* screen, const char* name) {
    rig.Clear();
    EXPECT_GE(screen->Draw(device, rig.Sprite()), 0) << name;
    const SImageRGBA frame = rig.Frame();
    SaveFrame(frame, std::string("sample_") + name);
    EXPECT_GT(Lit(frame), 0.05) << name;
  };
  draw(CUserMenu::GetInstance(), "menu");
  CSaveScreen::GetInstance()->Show(true);
  EXPECT_TRUE(CSaveScreen::GetInstance()->IsVisible());
  draw(CSaveScreen::GetInstance(), "save");
  COptionsScreen::GetInstance()->Show(true);
  draw(COptionsScreen::GetInstance(), "options");
  CAuthorsScreen::GetInstance()->Show(true);
  for (int frame = 0; frame < 60; ++frame) CAuthorsScreen::GetInstance()->Update(0, 0, 0, 0.05f);
  draw(CAuthorsScreen::GetInstance(), "credits");
  CMessageBox::GetInstance()->Show(true, CSaveScreen::GetInstance()->m_strOverwriteQuestion,
                                   CMessageBox::ActionNotice);
  draw(CMessageBox::GetInstance(), "message_box");
  // Nothing of the player's was written into the sample game.
  EXPECT_FALSE(std::filesystem::exists(menu / "save/1.sav"));
  EXPECT_FALSE(std::filesystem::exists(demo / "options.xml"));
}

} // namespace
