// Pages and fades: lines spread over pages, page times, the fade's alpha over scripted time
// steps, and the faults of the plain rules (a page shorter than its fade, a fading time of 0,
// semi-transparent text).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestDevice.h"
#include "gui/BitmapFont.h"
#include "gui/Popup.h"

using namespace vt::test;

namespace {

class PopupPagingTest : public DeviceFixture {
protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    // Every advance 10 px, line height 30.
    m_font =
        std::make_unique<CBitmapFont>(&m_device, m_device.CreateBlankTexture(160, 416, 0xFFFFFFFF));
    std::vector<uint8_t> table(256, 10);
    m_font->SetWidthTable(table.data(), table.size());
  }

  // A popup of `words` four-letter words, one per line in a 50 px wide area that holds
  // `room` lines.
  std::unique_ptr<CPopup> Paged(int words, int room, uint32_t displayMs, float fading,
                                ArgbColor color = 0xFFFFFFFF) {
    std::string text;
    for (int i = 0; i < words; ++i)
      text += std::string(4, char('a' + i)) + (i + 1 < words ? " " : "");
    auto popup = std::make_unique<CPopup>();
    popup->Init({0, 0}, text, color, color, 0, displayMs, fading, false);
    popup->kind = 4;
    popup->WrapIntoPages(text, m_font.get(), SRectI{0, 0, 50, room * 30 + 10}, 1.0f);
    return popup;
  }

  std::unique_ptr<CBitmapFont> m_font;
};

} // namespace

TEST_F(PopupPagingTest, LinesAreSpreadEvenlyOverPagesThatShareTheTime) {
  struct SCase {
    int words, room;
    uint32_t display;
    int pages, perPage;
    uint32_t pageTime;
    std::vector<std::string> pageTexts;
  };
  const SCase cases[] = {
      {7, 3, 7000, 3, 3, 3000, {"aaaa bbbb cccc ", "dddd eeee ffff ", "gggg"}},
      {5, 4, 5000, 2, 3, 3000, {"aaaa bbbb cccc ", "dddd eeee"}},
      {3, 3, 1000, 1, 3, 0, {"aaaa bbbb cccc"}},
      {7, 0, 7000, 1, 7, 0, {"aaaa bbbb cccc dddd eeee ffff gggg"}}, // nothing fits: one page
  };
  for (const SCase& c : cases) {
    auto popup = Paged(c.words, c.room, c.display, 0.5f);
    EXPECT_EQ(popup->PageCount(), c.pages) << c.words << "/" << c.room;
    EXPECT_EQ(popup->LinesPerPage(), c.perPage) << c.words << "/" << c.room;
    EXPECT_EQ(popup->PageTime(), c.pageTime) << c.words << "/" << c.room;
    for (int page = 0; page < c.pages; ++page)
      EXPECT_EQ(popup->GetPageText(page), c.pageTexts[size_t(page)]);
    EXPECT_EQ(popup->GetPageText(c.pages), "");
    EXPECT_EQ(popup->GetPageText(-1), "");
  }
}

// Fading time 0.5 s, opaque white, pages of 3000 ms: the fade-out starts at 2500 ms, its alpha
// a quarter second in is 128, the next page fades in and then stands.
TEST_F(PopupPagingTest, PagesFadeOutAndInOnTheElapsedTime) {
  auto popup = Paged(7, 3, 7000, 0.5f);
  struct SStep {
    float dt;
    int page, fade, alpha;
  };
  const SStep steps[] = {
      {2.4f, 0, FADE_STEADY, 255}, {0.1f, 0, FADE_OUT, 255},    {0.25f, 0, FADE_OUT, 128},
      {0.25f, 1, FADE_IN, 1},      {0.25f, 1, FADE_IN, 128},    {0.25f, 1, FADE_STEADY, 255},
      {2.5f, 1, FADE_OUT, 255},    {0.5f, 2, FADE_IN, 1},       {3.0f, 2, FADE_OUT, 255},
      {0.5f, 3, FADE_IN, 1},       {5.0f, 3, FADE_STEADY, 255}, // the last page has faded out:
                                                                // nothing more
  };
  for (const SStep& s : steps) {
    popup->Update(s.dt);
    EXPECT_EQ(popup->CurrentPage(), s.page);
    EXPECT_EQ(popup->FadeState(), s.fade);
    EXPECT_NEAR(ArgbAlpha(popup->TextColor()), s.alpha, 1);
    EXPECT_EQ(popup->TextColor() & 0xFFFFFF, 0xFFFFFFu);
  }
  // A single page never fades.
  auto single = Paged(3, 3, 1000, 0.5f);
  for (int i = 0; i < 100; ++i) single->Update(0.1f);
  EXPECT_EQ(single->CurrentPage(), 0);
  EXPECT_EQ(single->FadeState(), FADE_STEADY);
}

// A page shorter than its fade still moves on (the plain rule restarts the fade-out every
// frame and shows the first page for ever).
TEST_F(PopupPagingTest, APageShorterThanItsFadeMovesOn) {
  auto popup = Paged(6, 2, 600, 0.5f); // 3 pages of 200 ms, fading 500 ms
  ASSERT_EQ(popup->PageTime(), 200u);
  int frames = 0;
  while (popup->CurrentPage() < popup->PageCount() && frames < 1000) {
    popup->Update(1.0f / 60.0f);
    ++frames;
  }
  EXPECT_EQ(popup->CurrentPage(), 3);
  EXPECT_LT(frames, 200);
}

// A fading time of 0 changes the page in the frame the page time is reached, with no fade
// and no division by zero.
// The new page is drawn whole on that very frame, never one frame of invisible text.
TEST_F(PopupPagingTest, NoFadingTimeChangesThePageAtOnce) {
  auto popup = Paged(7, 3, 7000, 0.0f);
  popup->rect = SRectI{100, 100, 200, 200};
  // The text pixels of the frame drawn now: white glyph cells on black.
  const auto litPixels = [&] {
    m_device.Clear(0xFF000000);
    popup->Render(m_sprite.get(), m_font.get(), 1.0f, 0xFFFFFFFF);
    const SImageRGBA frame = Frame();
    int lit = 0;
    for (int y = 90; y < 210; ++y)
      for (int x = 90; x < 210; ++x) lit += frame.At(x, y)[0] > 200 ? 1 : 0;
    return lit;
  };
  popup->Update(2.99f);
  EXPECT_EQ(popup->CurrentPage(), 0);
  const int firstPage = litPixels();
  ASSERT_GT(firstPage, 0);
  popup->Update(0.02f);
  EXPECT_EQ(popup->CurrentPage(), 1);
  EXPECT_EQ(popup->FadeState(), FADE_STEADY);
  EXPECT_EQ(popup->TextColor(), 0xFFFFFFFFu);
  EXPECT_EQ(litPixels(), firstPage)
      << "the second page (three lines as the first) shows whole at once";
  popup->Update(0.02f);
  EXPECT_EQ(popup->FadeState(), FADE_STEADY);
  EXPECT_EQ(popup->TextColor(), 0xFFFFFFFFu);
}

// Semi-transparent text fades from its own alpha down and back up to it, never through an
// opaque flash.
TEST_F(PopupPagingTest, SemiTransparentTextNeverFlashesOpaque) {
  auto popup = Paged(7, 3, 7000, 0.5f, 0x80FFFFFF);
  int previous = 0x80;
  bool fadingOut = false;
  for (int frame = 0; frame < 600; ++frame) {
    popup->Update(0.01f);
    const int alpha = ArgbAlpha(popup->TextColor());
    ASSERT_LE(alpha, 0x80) << "frame " << frame;
    if (popup->FadeState() == FADE_OUT) {
      if (fadingOut) ASSERT_LE(alpha, previous) << "frame " << frame;
      fadingOut = true;
    } else {
      fadingOut = false;
    }
    previous = alpha;
  }
}

TEST(PopupExpiry, ExpiresAfterItsDisplayTimeAcrossTheClocksWrap) {
  CPopup popup;
  popup.Init({0, 0}, "x", 0xFFFFFFFF, 0, 0xFFFFFF00u, 1000, 0.0f, false);
  EXPECT_FALSE(popup.IsExpired(0xFFFFFF00u + 1000));
  EXPECT_TRUE(popup.IsExpired(0xFFFFFF00u + 1001)); // wraps past 2^32
  EXPECT_FALSE(popup.IsExpired(0xFFFFFF00u));
}
