// The sample game's own "popups.xml" with its pictures and glyph-sheet fonts: read without a
// complaint, and every kind of balloon and a subtitle drawn in one frame (written out for a
// person to look at), each whole on the screen with its text inside its client area.

#include <gtest/gtest.h>

#include <filesystem>

#include "GuiTestDevice.h"
#include "gui/Narrator.h"

using namespace vt::test;

namespace {

class SampleGamePopupsTest : public DeviceFixture {};

} // namespace

TEST_F(SampleGamePopupsTest, EveryKindAndASubtitleFromTheSampleGame) {
  const std::filesystem::path file =
      std::filesystem::path(VT_SOURCE_DIR) / "data/demo/popups/popups.xml";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no sample game popups";
  LogCapture log;
  CNarrator narrator;
  narrator.SetClock([] { return 1000u; });
  ASSERT_EQ(narrator.Load(file.string()), 1);
  ASSERT_EQ(narrator.InitDeviceObjects(&m_device), 0);
  for (const SLogRecord& record : log.Records())
    EXPECT_NE(record.subLog, "Brenno") << record.message;
  ASSERT_TRUE(narrator.HasSubtitleFont());
  narrator.balloonsOn = true;
  const int ids[] = {
      narrator.Say(POPUP_SPEAK, 160, 300, "Zegar nie działa od lat. Ktoś go w końcu nakręci?", 1,
                   5000, 0, true),
      narrator.Say(POPUP_THINK, 620, 260, "Hmm... ciekawe, co jest w tej skrzyni.", 0, 5000, 0,
                   true),
      narrator.Say(POPUP_SCREAM, 200, 560, "Aaaa! Mysz!", 1, 5000, 0, true),
      narrator.Say(POPUP_NOTAIL, 600, 560, "Narrator: a tymczasem w młynie...", 0, 5000, 0, true),
  };
  narrator.balloonsOn = false;
  narrator.subtitlesOn = true;
  narrator.Say(POPUP_SPEAK, 0, 0, "Bramsel: Żółć gęślą jaźń - i nikt tego nie zrozumie.", 0, 5000,
               0, true);
  narrator.UpdatePopups(m_sprite.get(), 0.02f);
  m_device.Clear(0xFF406080);
  ASSERT_TRUE(narrator.DrawPopups(m_sprite.get()));
  const SImageRGBA frame = Frame();
  SaveFrameBmp(frame, "sample_game_popups");
  for (int id : ids) {
    ASSERT_GT(id, 0);
    const CPopup& popup = *narrator.FindPopup(id);
    EXPECT_GE(popup.rect.left, 0);
    EXPECT_GE(popup.rect.top, 0);
    EXPECT_LE(popup.rect.right, 799);
    EXPECT_LE(popup.rect.bottom, 599);
    // The client colour shows inside the text area, the text's colour too.
    const SRectI area{popup.rect.left + popup.textRect.left, popup.rect.top + popup.textRect.top,
                      popup.rect.left + popup.textRect.right,
                      popup.rect.top + popup.textRect.bottom};
    int client = 0, ink = 0;
    for (int y = area.top; y <= area.bottom; ++y)
      for (int x = area.left; x <= area.right; ++x) {
        const Rgba p = DevicePixelOf(frame, x, y);
        client += NearOnDevice(p, RgbaOf(narrator.KindSettings(popup.kind).clientColor), 3) ? 1 : 0;
        ink += (p[0] + p[1] + p[2] < 300) ? 1 : 0;
      }
    EXPECT_GT(client, 0) << id;
    EXPECT_GT(ink, 20) << id;
  }
}
