// The sample game's own menu screens (data/demo/usermenu_scr): every file reads, every
// picture loads, and each screen draws; the frames are written to look at. The player's
// folder is a scratch folder, so nothing is written into the sample game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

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

} // namespace
