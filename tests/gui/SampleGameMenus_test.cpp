// The sample game's own menu screens (data/demo/usermenu_scr): every file reads, every
// picture loads, and each screen draws; the frames are written to look at. The player's
// folder is a scratch folder, so nothing is written into the sample game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <utility>

#include "../logic/fakes/FakeServices.h"
#include "CleanWorld.h"
#include "MenuTestWorld.h"
#include "gui/SliderEx.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/TerminalNotice.h"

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
    SetMenuHost(nullptr);
    vt::test::ReleaseWorld();
    CUserMenu::ResetFirstShow();
  }
  // Reads the menu's file and loads its pictures (the options and the credits draw its
  // clouds); the menu shows itself.
  void LoadMenu() {
    ASSERT_TRUE(CUserMenu::GetInstance()->Load(menu / "usermenuconfig.xml"));
    EXPECT_GE(CUserMenu::GetInstance()->InitDeviceObjects(rig.Device()), 0);
    ASSERT_TRUE(CUserMenu::GetInstance()->IsVisible());
  }
  void LoadOptions() {
    ASSERT_TRUE(COptionsScreen::GetInstance()->Load(menu / "options/optionsconfig.xml"));
    EXPECT_GE(COptionsScreen::GetInstance()->InitDeviceObjects(rig.Device()), 0);
  }
  void LoadCredits() {
    ASSERT_TRUE(CAuthorsScreen::GetInstance()->Load(menu / "authors/authorsconfig.xml"));
    EXPECT_GE(CAuthorsScreen::GetInstance()->InitDeviceObjects(rig.Device()), 0);
  }
  void LoadSaveScreen() {
    ASSERT_TRUE(CSaveScreen::GetInstance()->Load(menu / "save/saveconfig.xml",
                                                 menu / "save/savenames.xml"));
    EXPECT_GE(CSaveScreen::GetInstance()->InitDeviceObjects(rig.Device()), 0);
  }
  // A screen drawn alone on a black target.
  template <typename Screen> SImageRGBA Drawn(Screen* screen, const std::string& name) {
    rig.Clear();
    EXPECT_GE(screen->Draw(rig.Device(), rig.Sprite()), 0) << name;
    const SImageRGBA frame = rig.Frame();
    if (!name.empty()) SaveFrame(frame, name); // to look at
    return frame;
  }
  static int Brightness(const SImageRGBA& frame, int x, int y) {
    const Rgba p = PixelOf(frame, x, y);
    return p[0] + p[1] + p[2];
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

// The volume sliders move by their knob only: a click on an end or on the track leaves the
// volume as it was, so their ends are drawn as the groove's caps, never taller than the
// groove, and nothing there looks like a button.
TEST_F(SampleGameMenus, AVolumeSliderAnswersAClickOnlyOnItsKnob) {
  LoadOptions();
  COptionsScreen* options = COptionsScreen::GetInstance();
  options->Show(true);
  const auto click = [&](int x, int y) {
    for (int down : {0, 1, 0}) {
      options->Update(x, y, down, 0.02f);
      options->OnButton();
    }
  };
  const auto opaqueRows = [](const CTexture& picture) {
    int top = picture.GetHeight(), bottom = -1;
    for (int y = 0; y < picture.GetHeight(); ++y)
      for (int x = 0; x < picture.GetWidth(); ++x)
        if (picture.HitTest(x, y)) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return std::pair{top, bottom};
  };
  for (int i = 0; i < 3; ++i) {
    CSliderEx& slider = options->GetSlider(i);
    const auto groove = opaqueRows(slider.GetFence());
    ASSERT_LE(groove.first, groove.second) << i;
    for (CGuiButton* end : {&slider.GetFirstButton(), &slider.GetSecondButton()}) {
      const auto cap = opaqueRows(end->GetPicture(CGuiButton::StateNormal));
      EXPECT_GE(cap.first, groove.first) << "slider " << i << " " << end->GetID();
      EXPECT_LE(cap.second, groove.second) << "slider " << i << " " << end->GetID();
    }
    const float before = slider.GetValue();
    const CGuiButton& first = slider.GetFirstButton();
    const CGuiButton& second = slider.GetSecondButton();
    const int middle = slider.GetY() + first.GetHeight() / 2;
    click(first.GetX() + first.GetWidth() / 2, middle);
    click(second.GetX() + second.GetWidth() / 2, middle);
    click((first.GetX() + slider.GetKnob().GetX()) / 2, middle); // the track before the knob
    EXPECT_FLOAT_EQ(slider.GetValue(), before) << i;
    // The knob itself drags.
    const int knobX = slider.GetKnob().GetX() + slider.GetKnob().GetWidth() / 2;
    options->Update(knobX, middle, 0, 0.02f);
    options->Update(knobX, middle, 1, 0.02f);
    options->Update(knobX - 40, middle, 1, 0.02f);
    options->Update(knobX - 40, middle, 0, 0.02f);
    options->OnButton();
    EXPECT_LT(slider.GetValue(), before - 0.05f) << i;
  }
}

// The options screen is a whole screen: opened from the menu it covers everything (the
// menu's harbour behind its panel), never a panel floating on black.
TEST_F(SampleGameMenus, TheOptionsScreenCoversTheWholeScreen) {
  LoadMenu();
  LoadOptions();
  COptionsScreen::GetInstance()->Show(true);
  const SImageRGBA frame = Drawn(COptionsScreen::GetInstance(), "sample_options_alone");
  int black = 0;
  for (int y = 0; y < frame.height; y += 3)
    for (int x = 0; x < frame.width; x += 3)
      if (Brightness(frame, x, y) < 8) ++black;
  EXPECT_EQ(black, 0);
}

// The credits' names scroll inside the panel: above the text area (under the panel's title
// plate) every frame looks the same whatever the names do below, and outside the panel's
// rounded corners the slide shows undarkened.
TEST_F(SampleGameMenus, TheCreditsScrollOnlyInsideTheirPanel) {
  LoadMenu();
  LoadCredits();
  CAuthorsScreen* credits = CAuthorsScreen::GetInstance();
  credits->Show(true);
  std::vector<SImageRGBA> frames;
  for (int step = 0; step < 4; ++step) {
    for (int frame = 0; frame < 9; ++frame) credits->Update(0, 0, 0, 0.05f); // 0.45 s: 11 px
    frames.push_back(Drawn(credits, step == 0 ? "sample_credits_scrolled" : ""));
  }
  const SRectI area = credits->GetTextArea();
  bool moved = false;
  for (size_t k = 1; k < frames.size(); ++k) {
    // Rows of bytes compared whole: the panel's width around the text area, from the panel's
    // top (above it the menu's clouds drift across the sky).
    const size_t from = size_t(area.left - 18) * 4, bytes = size_t(area.Width() + 36) * 4;
    for (int y = 42; y < area.top - 2; ++y)
      ASSERT_EQ(std::memcmp(frames[k].At(0, y) + from, frames[0].At(0, y) + from, bytes), 0)
          << "row " << y << " of frame " << k;
    for (int y = area.top; y < area.bottom && !moved; ++y)
      for (int x = area.left; x < area.right && !moved; ++x)
        moved = PixelOf(frames[k], x, y) != PixelOf(frames[0], x, y);
  }
  EXPECT_TRUE(moved) << "the names did not scroll";
  // Just outside the panel's top-left and bottom-right rounded corners: the slide as it is.
  SImageRGBA slide;
  std::vector<char> bytes;
  ASSERT_TRUE(vt::fs::ReadWholeFile(menu / "authors/slide1.jpg", bytes));
  ASSERT_TRUE(
      ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), slide));
  for (const auto& [x, y] : {std::pair{area.left - 19, 41}, std::pair{area.right + 19, 529}})
    EXPECT_TRUE(Near(PixelOf(frames[0], x, y), PixelOf(slide, x, y), 3))
        << x << ", " << y << ": " << ShowRgba(PixelOf(frames[0], x, y));
}

// Typing a save's name: from the first frame the slot shows the field its name goes in,
// and the caret blinks in it.
TEST_F(SampleGameMenus, ASaveSlotShowsWhereItsNameGoesAsSoonAsTypingBegins) {
  FakeServices fakes;
  CGame::GetInstance()->SetServices(fakes.Services());
  ASSERT_TRUE(CGame::GetInstance()->LoadGameXml((demo / "prolog.xml").string(), "", false));
  RecordingHost host;
  host.font = std::make_unique<CBitmapFont>(rig.Device(), demo / "popups/font_subtitle.png",
                                            demo / "popups/font_subtitle.dat");
  SetMenuHost(&host);
  LoadSaveScreen();
  CSaveScreen* save = CSaveScreen::GetInstance();
  save->Show(true);
  const CGuiButton& saveButton = save->GetButton(12);
  ASSERT_EQ(saveButton.GetAvailability(), CGuiButton::Active);
  const int bx = saveButton.GetX() + saveButton.GetWidth() / 2;
  const int by = saveButton.GetY() + saveButton.GetHeight() / 2;
  for (int down : {0, 1, 0}) {
    save->Update(bx, by, down, 0.0f, nullptr);
    save->OnButton();
  }
  ASSERT_EQ(save->GetEditedSlot(), 1);
  const SImageRGBA first = Drawn(save, "");
  // Every slot's name rectangle lies in a field darker than the panel around it, edged
  // brighter than the field.
  for (int slot = 0; slot < save->GetSlotCount(); ++slot) {
    const SRectI rect = save->GetNameRect(slot);
    const int inside = Brightness(first, rect.right - 4, rect.top + 36);
    EXPECT_LT(inside + 20, Brightness(first, rect.right - 4, rect.top - 12)) << slot;
    int edge = 0;
    for (int y = rect.top - 9; y <= rect.top - 3; ++y)
      edge = std::max(edge, Brightness(first, rect.left + 60, y));
    EXPECT_GT(edge, inside + 120) << slot;
  }
  // The caret shows within half a second, inside slot 1's field.
  const SRectI rect = save->GetNameRect(0);
  const auto lit = [&](const SImageRGBA& frame) {
    int count = 0;
    for (int y = rect.top; y < rect.bottom - 4; ++y)
      for (int x = rect.left; x < rect.left + 30; ++x) count += Brightness(frame, x, y) > 400;
    return count;
  };
  EXPECT_EQ(lit(first), 0);
  float waited = 0.0f;
  while (save->GetNameEntry().GetCaretShown() == 0 && waited < 0.6f) {
    save->Update(5, 5, 0, 1.0f / 60.0f, nullptr);
    save->OnButton();
    waited += 1.0f / 60.0f;
  }
  ASSERT_EQ(save->GetNameEntry().GetCaretShown(), 1);
  EXPECT_GT(lit(Drawn(save, "sample_save_caret")), 0);

  // A name typed and saved is written inside the field (above the slot's buttons), with
  // nothing of it outside.
  CGlobalPaths::GetInstance()->SetFrameSource(
      [this](SImageRGBA& frame) { return rig.Device()->ReadGamePicture(frame); });
  for (uint8_t key : {vt::input::DIK_Q, vt::input::DIK_U, vt::input::DIK_A, vt::input::DIK_Y,
                      vt::input::DIK_RETURN}) {
    SInputState input;
    input.keys[key] = vt::input::kDownBit;
    save->Update(5, 5, 0, 0.05f, &input);
    save->OnButton();
    save->Update(5, 5, 0, 0.05f, nullptr);
    save->OnButton();
  }
  ASSERT_EQ(save->GetEditedSlot(), 0);
  EXPECT_EQ(save->GetSlotName(0), "QUAY");
  Drawn(save, ""); // the thumbnails are taken from this frame
  const SImageRGBA saved = Drawn(save, "sample_save_saved");
  int inside = 0, outside = 0;
  const int buttonsTop = save->GetButton(4).GetY(); // slot 1's load button
  for (int y = rect.top - 30; y < buttonsTop; ++y)
    for (int x = rect.left - 3; x < rect.right + 10; ++x) {
      const Rgba p = PixelOf(saved, x, y);
      if (!(p[0] > 200 && p[1] > 190 && p[2] > 150)) continue; // the name's light glyphs
      const bool inRect = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      (inRect ? inside : outside) += 1;
    }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

// The notice of a failed save, the longest text the box shows, is drawn whole inside the box:
// every line, the last word ("zmian.") included, lies within the text area. Also in a box
// whose area is a little narrower (another font or translation wraps it into one line more
// than the area holds at the box's scale): the text is then written smaller.
TEST_F(SampleGameMenus, TheFailedSaveNoticeShowsWhole) {
  ASSERT_TRUE(
      CSaveScreen::GetInstance()->Load(menu / "save/saveconfig.xml", menu / "save/savenames.xml"));
  const std::string notice = CSaveScreen::GetInstance()->m_strSaveFailedNotice;
  ASSERT_NE(notice.find("zmian."), std::string::npos);
  // The sample game's subtitle font, which the box writes with.
  RecordingHost host;
  host.font = std::make_unique<CBitmapFont>(rig.Device(), demo / "popups/font_subtitle.png",
                                            demo / "popups/font_subtitle.dat");
  SetMenuHost(&host);
  const CBitmapFont* font = host.font.get();
  // A copy of the sample box whose text area ends 40 pixels further left.
  std::filesystem::copy(menu / "message", scratch / "narrow");
  std::string narrow = ReadFile(scratch / "narrow/messagebox.xml");
  const size_t right = narrow.find("x1=\"590\"");
  ASSERT_NE(right, std::string::npos);
  narrow.replace(right, 8, "x1=\"550\"");
  WriteFile(scratch / "narrow/messagebox.xml", narrow);

  for (const auto& [name, file] :
       {std::pair<std::string, std::filesystem::path>{"sample", menu / "message/messagebox.xml"},
        {"narrow", scratch / "narrow/messagebox.xml"}}) {
    SCOPED_TRACE(name);
    CMessageBox* box = CMessageBox::GetInstance();
    ASSERT_TRUE(box->Load(file));
    ASSERT_GE(box->InitDeviceObjects(rig.Device()), 0);
    // The box with an empty text, then with the notice: what differs is the text.
    const auto draw = [&](const std::string& text) {
      box->Show(true, text, CMessageBox::ActionNotice);
      rig.Clear();
      EXPECT_GE(box->Draw(rig.Device(), rig.Sprite()), 0);
      return rig.Frame();
    };
    const SImageRGBA empty = draw(" ");
    const SImageRGBA frame = draw(notice);
    SaveFrame(frame, "sample_message_box_save_failed_" + name);
    const SRectI area = box->GetTextArea();
    int lowest = -1, outside = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        if (std::memcmp(frame.At(x, y), empty.At(x, y), 4) != 0) {
          if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) ++outside;
          lowest = std::max(lowest, y);
        }
    EXPECT_EQ(outside, 0);
    // Every line fits the area at the scale drawn, the last holds "zmian.", and text reaches
    // down into that last line's row.
    const float scale = box->GetTextScale();
    EXPECT_LE(scale, 1.0f);
    EXPECT_GE(scale, 0.5f);
    std::vector<std::string> lines;
    const int count = font->WrapText(notice, area, scale, nullptr, &lines);
    ASSERT_GT(count, 0);
    EXPECT_NE(lines.back().find("zmian."), std::string::npos);
    EXPECT_TRUE(font->TextFitsInRect(notice, area, scale)) << "scale " << scale;
    EXPECT_GE(lowest, area.top + (count - 1) * font->LineHeight(scale));
    // At the box's own scale the narrow area cannot hold it: that is what the smaller text is for.
    if (name == "narrow") EXPECT_FALSE(font->TextFitsInRect(notice, area, 1.0f));
    box->DeleteDeviceObjects();
  }
  SetMenuHost(nullptr);
}

// Every question the sample's box asks (the menu's before a running game is lost, the save
// screen's from the sample's locale text) shows whole at the box's own scale, over the menu,
// and no line of it begins with the blank where it was wrapped (the wrap keeps that blank at
// the start of the next line, which would show as an indent): the words are chosen to fit.
TEST_F(SampleGameMenus, TheQuestionsShowWholeAndUnindentedOverTheMenu) {
  RecordingHost host;
  host.font = std::make_unique<CBitmapFont>(rig.Device(), demo / "popups/font_subtitle.png",
                                            demo / "popups/font_subtitle.dat");
  SetMenuHost(&host);
  LoadMenu();
  CMessageBox* box = CMessageBox::GetInstance();
  ASSERT_TRUE(box->Load(menu / "message/messagebox.xml"));
  ASSERT_GE(box->InitDeviceObjects(rig.Device()), 0);
  std::vector<std::string> questions = {CUserMenu::GetInstance()->m_strQuitQuestion,
                                        CUserMenu::GetInstance()->m_strNewGameQuestion,
                                        CSaveScreen::GetInstance()->m_strLoadQuestion};
  std::istringstream locale(vt::test::ReadFile(menu / "locale_text."));
  for (std::string line; std::getline(locale, line);) questions.push_back(line);
  ASSERT_GE(questions.size(), 7u); // the two names, then the save screen's two questions
  questions.erase(questions.begin() + 3, questions.begin() + 5);
  for (const std::string& question : questions) {
    SCOPED_TRACE(question);
    box->Show(true, question, CMessageBox::ActionNotice);
    rig.Clear();
    EXPECT_GE(CUserMenu::GetInstance()->Draw(rig.Device(), rig.Sprite()), 0);
    EXPECT_GE(box->Draw(rig.Device(), rig.Sprite()), 0);
    if (&question == &questions.front()) SaveFrame(rig.Frame(), "sample_quit_question");
    EXPECT_FLOAT_EQ(box->GetTextScale(), 1.0f);
    EXPECT_TRUE(host.font->TextFitsInRect(box->GetText(), box->GetTextArea(), 1.0f));
    std::vector<std::string> lines;
    host.font->WrapText(box->GetText(), box->GetTextArea(), 1.0f, nullptr, &lines);
    for (const std::string& wrapped : lines) EXPECT_NE(wrapped.front(), ' ') << wrapped;
  }
  box->Show(false, "", CMessageBox::ActionDeleteSave);
  SetMenuHost(nullptr);
}

} // namespace

// What the player is told when the save screen cannot do all it was asked: a save whose
// pictures could not be written is saved, and says so; a save that does not load leaves the
// screen up with a notice. The game alone names the file on the terminal too.
class SaveScreenTells : public SampleGameMenus {
protected:
  void SetUp() override {
    SampleGameMenus::SetUp();
    CGame::GetInstance()->SetServices(fakes.Services());
    ASSERT_TRUE(CGame::GetInstance()->LoadGameXml((demo / "prolog.xml").string(), "", false));
    host.font = std::make_unique<CBitmapFont>(rig.Device(), demo / "popups/font_subtitle.png",
                                              demo / "popups/font_subtitle.dat");
    SetMenuHost(&host);
    LoadSaveScreen();
    ASSERT_TRUE(CMessageBox::GetInstance()->Load(menu / "message/messagebox.xml"));
    EXPECT_GE(CMessageBox::GetInstance()->InitDeviceObjects(rig.Device()), 0);
    CGlobalPaths::GetInstance()->SetFrameSource(
        [this](SImageRGBA& frame) { return rig.Device()->ReadGamePicture(frame); });
    save = CSaveScreen::GetInstance();
    save->Show(true);
    vt::log::ResetTerminalNotices();
    vt::log::EnableTerminalNotices(true);
  }
  void TearDown() override {
    vt::log::EnableTerminalNotices(false);
    vt::log::ResetTerminalNotices();
    SampleGameMenus::TearDown();
  }
  // The message box shows the text, over the save screen that is still up.
  void ExpectShown(const std::string& notice) {
    EXPECT_TRUE(CMessageBox::GetInstance()->IsVisible());
    EXPECT_EQ(CMessageBox::GetInstance()->GetText(), notice);
    EXPECT_TRUE(save->IsVisible());
    SaveFrame(Drawn(CMessageBox::GetInstance(), ""), "save_screen_tells");
  }

  FakeServices fakes;
  RecordingHost host;
  CSaveScreen* save = nullptr;
};

TEST_F(SaveScreenTells, ASaveWithoutItsPicturesIsSavedAndSaysSo) {
  // Folders stand where the thumbnails go: they cannot be written.
  std::filesystem::create_directories(save->GetSlots().ThumbnailPath(0, false));
  std::filesystem::create_directories(save->GetSlots().ThumbnailPath(0, true));
  ASSERT_EQ(save->SaveGame(0), ESaveResult::Saved);
  EXPECT_FALSE(CMessageBox::GetInstance()->IsVisible());
  testing::internal::CaptureStderr();
  Drawn(save, ""); // the thumbnails are taken at this frame
  const std::string terminal = testing::internal::GetCapturedStderr();
  ExpectShown(save->m_strThumbnailsFailedNotice);
  EXPECT_TRUE(save->SlotHasSave(0));
  EXPECT_NE(terminal.find("\"" + save->GetSlots().ThumbnailPath(0, false).string() + "\""),
            std::string::npos)
      << terminal;
  EXPECT_NE(terminal.find("picture could not be written; the game is saved"), std::string::npos)
      << terminal;
}

TEST_F(SaveScreenTells, ASaveThatDoesNotLoadLeavesTheScreenWithANotice) {
  struct SCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> spoil;
    const char* reason;
  };
  const SCase cases[] = {
      {"ten GiB",
       [](const std::filesystem::path& file) {
         std::filesystem::resize_file(file, std::uintmax_t(10) << 30); // sparse
       },
       "larger than any save the game writes"},
      {"another act",
       [](const std::filesystem::path& file) {
         std::string text = ReadFile(file);
         const size_t at = text.find("<CurrentAct id=\"PROLOG\"");
         ASSERT_NE(at, std::string::npos);
         text.replace(at, 23, "<CurrentAct id=\"NO_SUCH_ACT\"");
         WriteFile(file, text);
       },
       "names an act or game file that cannot be loaded"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    vt::log::ResetTerminalNotices();
    CMessageBox::GetInstance()->Show(false, "", CMessageBox::ActionNotice);
    save->Show(true);
    ASSERT_EQ(save->SaveGame(0), ESaveResult::Saved);
    const std::filesystem::path file = save->GetSlots().SavePath(0);
    c.spoil(file);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save->LoadGame(0));
    const std::string terminal = testing::internal::GetCapturedStderr();
    ExpectShown(save->m_strLoadFailedNotice);
    EXPECT_NE(terminal.find("could not read \"" + file.string() + "\""), std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find(c.reason), std::string::npos) << terminal;
    std::filesystem::remove(file);
  }
}
