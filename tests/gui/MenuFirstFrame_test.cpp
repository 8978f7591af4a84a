// The menu's start in two halves: its first frame loads only the pictures it shows, the rest
// comes after (or at once when the pointer reaches a button), and a damaged picture of the
// rest is still refused, named, and leaves the menu unloaded as a damaged picture at the start
// does.

#include <gtest/gtest.h>

#include "MenuTestWorld.h"

using namespace vt::test;

namespace {

class MenuFirstFrame : public MenuWorld {
protected:
  // A menu made anew, its file read, nothing loaded.
  CUserMenu* FreshMenu() {
    CUserMenu::Release();
    CUserMenu::ResetFirstShow();
    CUserMenu* menu = CUserMenu::GetInstance();
    EXPECT_TRUE(menu->Load(data / "usermenu_scr" / "usermenuconfig.xml"));
    return menu;
  }
  void Damage(const char* file) {
    WriteFile(data / "usermenu_scr" / file, "\x89PNG\r\n\x1a\n not a picture");
  }
};

} // namespace

TEST_F(MenuFirstFrame, LoadsWhatTheFirstFrameShowsThenTheRest) {
  CUserMenu* menu = FreshMenu();
  ASSERT_GE(menu->InitShownPictures(rig.Device()), 0);
  EXPECT_TRUE(menu->IsLoaded());
  EXPECT_TRUE(menu->IsVisible()) << "the first load shows the menu";
  EXPECT_TRUE(menu->HasRemainingPictures());
  EXPECT_TRUE(menu->GetButton(0).GetPicture(0).IsLoaded());
  EXPECT_FALSE(menu->GetButton(0).GetPicture(1).IsLoaded())
      << "a highlight the first frame does not show";
  EXPECT_TRUE(menu->GetImage(0).GetPicture().IsLoaded());
  // The first frame draws the first button as the full load draws it.
  const CGuiButton& button = menu->GetButton(0);
  Frame(5, 5, 0); // the pointer over nothing
  EXPECT_TRUE(menu->HasRemainingPictures());
  const SImageRGBA first = Screen();
  EXPECT_TRUE(Near(PixelOf(first, button.GetX() + 5, button.GetY() + 5), kNewGame));
  ASSERT_GE(menu->LoadRemainingPictures(rig.Device()), 0);
  EXPECT_FALSE(menu->HasRemainingPictures());
  EXPECT_TRUE(menu->GetButton(4).GetPicture(2).IsLoaded());
  EXPECT_TRUE(menu->FailedPicture().empty());
}

TEST_F(MenuFirstFrame, APointerOverAButtonBringsTheRestAtOnce) {
  CUserMenu* menu = FreshMenu();
  ASSERT_GE(menu->InitShownPictures(rig.Device()), 0);
  ASSERT_TRUE(menu->HasRemainingPictures());
  menu->Update(5, 5, 0, 0.01f); // over nothing: nothing more is loaded
  EXPECT_TRUE(menu->HasRemainingPictures());
  const CGuiButton& button = menu->GetButton(0);
  menu->Update(button.GetX() + 5, button.GetY() + 5, 0, 0.01f);
  EXPECT_FALSE(menu->HasRemainingPictures());
  EXPECT_EQ(menu->GetButton(0).GetState(), CGuiButton::StateHighlight);
  EXPECT_TRUE(menu->GetButton(0).GetPicture(1).IsLoaded());
}

// A damaged picture among the rest: refused with its name, the menu released.
TEST_F(MenuFirstFrame, ADamagedPictureOfTheRestIsNamedAndUnloadsTheMenu) {
  const std::filesystem::path folder = data / "usermenu_scr";
  for (const char* file : {"flash2.png", "menu_exit_p.png"}) {
    SCOPED_TRACE(file);
    Damage(file);
    CUserMenu* menu = FreshMenu();
    ASSERT_GE(menu->InitShownPictures(rig.Device()), 0) << "the first frame does not need it";
    LogCapture log;
    std::string failed;
    EXPECT_LT(menu->LoadRemainingPictures(rig.Device(), &failed), 0);
    EXPECT_EQ(failed, file);
    EXPECT_EQ(menu->FailedPicture(), file);
    EXPECT_FALSE(menu->IsLoaded());
    EXPECT_FALSE(menu->GetButton(0).GetPicture(0).IsLoaded()) << "everything released";
    EXPECT_TRUE(log.Contains(file)) << "the log names the picture";
    // Whole again for the next row.
    WritePictures(folder, {{"flash2.png", 20, 20, kYellow}});
    WriteButton(folder, "menu_exit", 160, 40, kExitButton);
  }
}

// A damaged picture the first frame shows fails the first half at once, named.
TEST_F(MenuFirstFrame, ADamagedShownPictureFailsTheFirstHalf) {
  Damage("menu_new_n.png");
  CUserMenu* menu = FreshMenu();
  std::string failed;
  EXPECT_LT(menu->InitShownPictures(rig.Device(), &failed), 0);
  EXPECT_EQ(failed, "menu_new_n.png");
  EXPECT_FALSE(menu->IsLoaded());
  EXPECT_FALSE(menu->IsVisible());
  EXPECT_FALSE(menu->HasRemainingPictures());
}
