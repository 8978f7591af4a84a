#pragma once
// The user menu and its screens on a software-rendered device, as the game frame runs them:
// the screens' files from tests/data/gui/screens3 in a scratch resource folder, their
// pictures made here in solid colours (so a pixel tells which picture is on screen), a small
// two-act game as "prolog.xml", the player's folder in the scratch folder, and a recording
// host with a generated subtitle font. Frame() routes the mouse and keys to the topmost
// visible screen and draws the frame the way the application does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../logic/fakes/FakeServices.h"
#include "CleanWorld.h"
#include "ScreenTestKit.h"
#include "foundation/GlobalPaths.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "gui/AuthorsScreen.h"
#include "gui/BitmapFont.h"
#include "gui/MenuHost.h"
#include "gui/MessageBox.h"
#include "gui/OptionsScreen.h"
#include "gui/SaveScreen.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"
#include "platform/image/BmpFile.h"
#include "platform/input/InputState.h"

namespace vt::test {

// The colours of the test pictures.
inline const Rgba kMenuPanel{0, 0, 128, 255}, kNewGame{200, 0, 0, 255},
    kSavesButton{0, 200, 0, 255}, kOptionsButton{0, 0, 200, 255}, kCreditsButton{200, 200, 0, 255},
    kExitButton{200, 0, 200, 255}, kHighlight{0, 200, 200, 255}, kPressed{255, 255, 255, 255},
    kStrip{90, 60, 30, 255}, kSaveBackground{30, 30, 30, 255}, kLoadButton{0, 160, 0, 255},
    kSaveButton{160, 0, 0, 255}, kDeleteButton{160, 160, 160, 255}, kFrame{255, 255, 0, 255},
    kOptionsPanel{40, 40, 80, 255}, kKnob{255, 0, 0, 255}, kTick{0, 255, 0, 255},
    kBox{128, 128, 128, 255}, kBoxPanel{60, 20, 20, 255}, kYes{0, 150, 0, 255}, kNo{150, 0, 0, 255},
    kSlide1{150, 0, 0, 255}, kSlide2{0, 0, 150, 255}, kLocation{255, 128, 0, 255};

// The screen positions of the test files (tests/data/gui/screens3).
inline int MenuButtonY(int index) { return 170 + 50 * index + 20; }
inline constexpr int kMenuButtonX = 400;
inline int SlotX(int slot) { return 40 + 190 * (slot % 4); }
inline int SlotY(int slot) { return 100 + 250 * (slot / 4); }

class RecordingHost : public IMenuHost {
public:
  void PostClose() override { ++closes; }
  void ResumeLocationSounds() override { ++resumes; }
  void ApplySpeechDisplay(int mode) override { speechModes.push_back(mode); }
  const CBitmapFont* GetSubtitleFont() override { return font.get(); }

  int closes = 0;
  int resumes = 0;
  std::vector<int> speechModes;
  std::unique_ptr<CBitmapFont> font;
};

// A glyph sheet of 16 x 16 cells of 16 pixels: every printable code's glyph is a solid block
// 8 pixels wide, and the width table gives 9 for each.
inline void WriteGlyphSheet(const std::filesystem::path& picture,
                            const std::filesystem::path& widths) {
  SImageRGBA sheet = SolidImage(256, 256, kClear);
  std::string table(256, '\0');
  for (int code = 0x20; code < 256; ++code) {
    if (code == 0x20) {
      table[size_t(code)] = 5;
      continue;
    }
    FillRect(sheet, (code % 16) * 16, (code / 16) * 16 + 2, 8, 12, kWhite);
    table[size_t(code)] = 9;
  }
  WritePng(picture, sheet);
  WriteFile(widths, table);
}

class MenuWorld : public CleanWorld {
protected:
  void SetUp() override;
  void TearDown() override;

  // One game frame with the mouse at (x, y), the left button level and the keys held.
  void Frame(int x, int y, int down, std::initializer_list<uint8_t> keys = {},
             float dt = 1.0f / 64.0f);
  // Press and release over a point (with a frame to arrive there first).
  void Click(int x, int y);
  // A frame of typing: the keys held, then a frame with nothing held.
  void Type(std::initializer_list<uint8_t> keys);
  SImageRGBA Screen() { return rig.Frame(); }
  void StartGame() {
    ASSERT_TRUE(CGame::GetInstance()->LoadGameXml((data / "prolog.xml").string(), "PROLOG", true));
  }

  ScratchDir scratch;
  std::filesystem::path data;
  CScreenRig rig;
  RecordingHost host;
  FakeServices services;
  CInputHistory input;
  int mouseX = 0, mouseY = 0;
};

struct SPictureRow {
  const char* file;
  int width, height;
  Rgba colour;
};

// Small pictures as PNG (with alpha); full-screen ones (".bmp") as BMP, which is quick to make.
inline void WritePictures(const std::filesystem::path& folder,
                          std::initializer_list<SPictureRow> rows) {
  for (const SPictureRow& row : rows) {
    const std::filesystem::path path = folder / row.file;
    if (path.extension() == ".bmp")
      WriteBmpFile(path, SolidImage(row.width, row.height, row.colour));
    else
      WritePng(path, SolidImage(row.width, row.height, row.colour));
  }
}

// A button's three state pictures: its own colour, the highlight, the pressed colour.
inline void WriteButton(const std::filesystem::path& folder, const std::string& prefix, int w,
                        int h, const Rgba& colour) {
  WritePng(folder / (prefix + "_n.png"), SolidImage(w, h, colour));
  WritePng(folder / (prefix + "_h.png"), SolidImage(w, h, kHighlight));
  WritePng(folder / (prefix + "_p.png"), SolidImage(w, h, kPressed));
}

inline void WriteMenuData(const std::filesystem::path& data) {
  const std::filesystem::path source = DataPath("gui/screens3");
  const std::filesystem::path menu = data / "usermenu_scr";
  for (const char* sub : {"save", "options", "message", "authors"})
    std::filesystem::create_directories(menu / sub);
  std::filesystem::copy_file(source / "usermenuconfig.xml", menu / "usermenuconfig.xml");
  std::filesystem::copy_file(source / "saveconfig.xml", menu / "save/saveconfig.xml");
  std::filesystem::copy_file(source / "savenames.xml", menu / "save/savenames.xml");
  std::filesystem::copy_file(source / "optionsconfig.xml", menu / "options/optionsconfig.xml");
  std::filesystem::copy_file(source / "messagebox.xml", menu / "message/messagebox.xml");
  std::filesystem::copy_file(source / "authorsconfig.xml", menu / "authors/authorsconfig.xml");

  WritePictures(menu, {{"panel.png", 200, 300, kMenuPanel},
                       {"strip.png", 800, 20, kStrip},
                       {"flash1.png", 20, 20, kWhite},
                       {"flash2.png", 20, 20, kYellow},
                       {"flash3.png", 20, 20, kCyan}});
  const char* buttons[] = {"new", "saves", "options", "credits", "exit"};
  const Rgba colours[] = {kNewGame, kSavesButton, kOptionsButton, kCreditsButton, kExitButton};
  for (int i = 0; i < 5; ++i)
    WriteButton(menu, std::string("menu_") + buttons[i], 160, 40, colours[i]);

  const std::filesystem::path save = menu / "save";
  WritePictures(
      save, {{"bg.bmp", 800, 600, kSaveBackground}, {"savepanel.png", 10, 10, kSaveBackground}});
  for (const char* go : {"go_options", "go_menu", "go_game"}) WriteButton(save, go, 50, 30, kBlue);
  WriteButton(save, "load", 30, 20, kLoadButton);
  WriteButton(save, "save", 30, 20, kSaveButton);
  WriteButton(save, "delete", 30, 20, kDeleteButton);
  SImageRGBA frame = SolidImage(131, 97, kFrame);
  FillRect(frame, 14, 10, 103, 77, kClear);
  for (const char* state : {"frame_n.png", "frame_h.png", "frame_p.png"})
    WritePng(save / state, frame);

  const std::filesystem::path options = menu / "options";
  WritePictures(options, {{"optpanel.png", 400, 400, kOptionsPanel},
                          {"fence_up.png", 10, 10, kGreen},
                          {"fence_down.png", 10, 10, kBox},
                          {"tick.png", 30, 30, kTick}});
  WriteButton(options, "back", 60, 30, kBlue);
  WriteButton(options, "box", 30, 30, kBox);
  WriteButton(options, "end", 10, 18, kWhite);
  WriteButton(options, "knob", 10, 18, kKnob);

  const std::filesystem::path message = menu / "message";
  WritePictures(message, {{"boxpanel.png", 300, 150, kBoxPanel}});
  WriteButton(message, "yes", 60, 30, kYes);
  WriteButton(message, "no", 60, 30, kNo);

  const std::filesystem::path authors = menu / "authors";
  WritePictures(authors, {{"mask.png", 10, 10, kBlack},
                          {"slide1.bmp", 800, 600, kSlide1},
                          {"slide2.bmp", 800, 600, kSlide2}});
  WriteButton(authors, "back", 60, 30, kBlue);
  WriteGlyphSheet(authors / "title.png", authors / "title.dat");
  WriteGlyphSheet(authors / "names.png", authors / "names.dat");
}

// The menu's files are the same in every case: made once a test program, copied for each case
// (making their pictures was most of a case's set-up).
inline void CopyMenuData(const std::filesystem::path& data) {
  static ScratchDir made;
  static const bool written = (WriteMenuData(made / "data"), true);
  (void)written;
  std::filesystem::copy(made / "data", data, std::filesystem::copy_options::recursive);
}

inline void MenuWorld::SetUp() {
  data = scratch / "data";
  CopyMenuData(data);
  std::filesystem::copy_file(DataPath("logic/saves/state_game.xml"), data / "prolog.xml");
  CResourcePacks::GetInstance()->SetPath(data.string());
  CPlayerData::SetFolder(scratch / "player");
  ASSERT_TRUE(rig.Start());
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  paths->Init(rig.Device(), data.string().c_str());
  paths->SetSprite(rig.Sprite());
  paths->SetFrameSource([this](SImageRGBA& frame) { return rig.Device()->ReadGamePicture(frame); });
  WriteGlyphSheet(scratch / "font/sub.png", scratch / "font/sub.dat");
  host.font = std::make_unique<CBitmapFont>(rig.Device(), scratch / "font/sub.png",
                                            scratch / "font/sub.dat");
  SetMenuHost(&host);
  services.location.AddCharacter("Tevo");
  services.location.AddCharacter("Bramsel");
  services.location.name = "hall";
  CGame::GetInstance()->SetServices(services.Services());
  CUserMenu::ResetFirstShow();

  // Start-up as the application does it: read every file, then load the pictures, the
  // menu's last (which shows it).
  const std::filesystem::path menu = data / "usermenu_scr";
  ASSERT_TRUE(CUserMenu::GetInstance()->Load(menu / "usermenuconfig.xml"));
  ASSERT_TRUE(
      CSaveScreen::GetInstance()->Load(menu / "save/saveconfig.xml", menu / "save/savenames.xml"));
  ASSERT_TRUE(COptionsScreen::GetInstance()->Load(menu / "options/optionsconfig.xml"));
  ASSERT_TRUE(CAuthorsScreen::GetInstance()->Load(menu / "authors/authorsconfig.xml"));
  ASSERT_TRUE(CMessageBox::GetInstance()->Load(menu / "message/messagebox.xml"));
  CRenderDevice* device = rig.Device();
  ASSERT_GE(CSaveScreen::GetInstance()->InitDeviceObjects(device), 0);
  ASSERT_GE(COptionsScreen::GetInstance()->InitDeviceObjects(device), 0);
  ASSERT_GE(CAuthorsScreen::GetInstance()->InitDeviceObjects(device), 0);
  ASSERT_GE(CMessageBox::GetInstance()->InitDeviceObjects(device), 0);
  ASSERT_GE(CUserMenu::GetInstance()->InitDeviceObjects(device), 0);
}

inline void MenuWorld::TearDown() {
  ReleaseWorld();
  CUserMenu::ResetFirstShow();
  SetMenuHost(nullptr);
  host.font.reset();
}

inline void MenuWorld::Frame(int x, int y, int down, std::initializer_list<uint8_t> keys,
                             float dt) {
  mouseX = x, mouseY = y;
  SInputState state;
  for (uint8_t key : keys) state.keys[key] = vt::input::kDownBit;
  state.x = x, state.y = y;
  state.mouse.rgbButtons[0] = down ? vt::input::kDownBit : 0;
  input.Push(state);
  const bool escPressed = input.KeyNewlyPressed(vt::input::DIK_ESCAPE);

  // The game frame: one screen gets the input, the topmost visible one.
  CUserMenu* menu = CUserMenu::GetInstance();
  CMessageBox* box = CMessageBox::GetInstance();
  COptionsScreen* options = COptionsScreen::GetInstance();
  CSaveScreen* save = CSaveScreen::GetInstance();
  CAuthorsScreen* credits = CAuthorsScreen::GetInstance();
  if (menu->IsVisible()) {
    if (box->IsVisible()) {
      box->Update(x, y, down, dt);
      box->OnButton();
    } else if (options->IsVisible()) {
      if (escPressed) {
        options->Show(false);
        LeaveMenuToGame();
      } else {
        options->Update(x, y, down, dt);
        options->OnButton();
      }
    } else if (save->IsVisible()) {
      save->Update(x, y, down, dt, &input.Current());
      save->OnButton();
    } else if (credits->IsVisible()) {
      if (escPressed) {
        credits->Show(false);
        LeaveMenuToGame();
      } else {
        credits->Update(x, y, down, dt);
        credits->OnButton();
      }
    } else if (escPressed && CGame::GetInstance()->IsGameLoaded()) {
      LeaveMenuToGame();
    } else {
      menu->Update(x, y, down, dt);
      menu->OnButton();
    }
  } else if (escPressed) {
    menu->Show(true); // Esc during play opens the menu
  }

  // The render step: the location (an orange picture here) behind the save screen only, then
  // the first visible screen, then the message box.
  CRenderDevice* device = rig.Device();
  CSprite* sprite = rig.Sprite();
  rig.Clear();
  if (!menu->IsVisible() || save->IsVisible()) device->FillRect(SRectF{0, 0, 800, 600}, 0xFFFF8000);
  if (save->IsVisible() && save->IsCapturePending()) {
    save->Draw(device, sprite); // writes the thumbnails of the picture so far
    rig.Clear();
  }
  if (menu->IsVisible()) {
    if (save->IsVisible())
      save->Draw(device, sprite);
    else if (options->IsVisible())
      options->Draw(device, sprite);
    else if (credits->IsVisible())
      credits->Draw(device, sprite);
    else
      menu->Draw(device, sprite);
    if (box->IsVisible()) box->Draw(device, sprite);
  }
}

inline void MenuWorld::Click(int x, int y) {
  Frame(x, y, 0);
  Frame(x, y, 1);
  Frame(x, y, 0);
}

inline void MenuWorld::Type(std::initializer_list<uint8_t> keys) {
  Frame(mouseX, mouseY, 0, keys);
  Frame(mouseX, mouseY, 0, keys);
  Frame(mouseX, mouseY, 0);
}

} // namespace vt::test
