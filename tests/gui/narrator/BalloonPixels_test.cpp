// Balloons and subtitles drawn by the real device and checked by pixel: every kind, left and
// right of its anchor, in the middle and near each screen edge; subtitles with their shadow;
// display times on the scripted clock; and a property over random speech that every balloon
// ends up whole on the screen with its text inside it.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "GuiTestDevice.h"
#include "gui/Narrator.h"
#include "platform/gfx/Matrix.h"

using namespace vt::test;

namespace {

class BalloonPixelsTest : public NarratorFixture {};

const Rgba kBalloonBlack{0, 0, 0, 255};
const Rgba kCornerLU{200, 0, 200, 255};
const Rgba kCornerRD{0, 50, 100, 255};
const Rgba kBubble{90, 90, 255, 255};
const Rgba kSpike{255, 120, 0, 255};

// True when some pixel within `radius` of (x, y) has the colour (or, for an empty colour,
// is not black).
bool NearPoint(const SImageRGBA& frame, int x, int y, int radius, const Rgba* colour) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) continue;
      const Rgba got = DevicePixelOf(frame, px, py);
      if (colour ? bool(NearOnDevice(got, *colour, 8)) : !NearOnDevice(got, kBalloonBlack, 8))
        return true;
    }
  return false;
}

Rgba ClientOf(uint32_t argb) { return RgbaOf(argb); }

} // namespace

TEST_F(BalloonPixelsTest, EveryKindAndSideNearEveryEdge) {
  struct SPlace {
    const char* name;
    int x, y;
  };
  const SPlace places[] = {{"middle", 400, 320},      {"left edge", 8, 300},
                           {"right edge", 792, 300},  {"top edge", 300, 12},
                           {"bottom edge", 500, 592}, {"top-right corner", 790, 10}};
  const char* kinds[] = {"speak", "think", "scream", "notail"};
  for (int kind = 0; kind < 4; ++kind)
    for (int side = 0; side < 2; ++side)
      for (const SPlace& place : places) {
        SCOPED_TRACE(std::string(kinds[kind]) + " side " + std::to_string(side) + " " + place.name);
        const int id = m_narrator->Say(kind, place.x, place.y, "Where is it now?", side, 5000);
        ASSERT_GT(id, 0);
        const SImageRGBA frame = Step(0.02f);
        if (place.x == 400 || place.x == 790)
          SaveFrameBmp(frame, std::string("balloon_") + kinds[kind] + "_" + std::to_string(side) +
                                  "_" + std::to_string(place.x) + "_" + std::to_string(place.y));
        const CPopup& popup = *m_narrator->FindPopup(id);
        // The body is whole on the screen.
        EXPECT_GE(popup.rect.left, 0);
        EXPECT_GE(popup.rect.top, 0);
        EXPECT_LE(popup.rect.right, 799);
        EXPECT_LE(popup.rect.bottom, 599);
        // Its upper-left corner piece (a sideways spike may cross part of it) and its client fill
        // (the text area's last pixel, which the short text leaves free) are where the body is.
        EXPECT_TRUE(NearPoint(frame, popup.rect.left + 5, popup.rect.top + 5, 4, &kCornerLU) ||
                    NearPoint(frame, popup.rect.right - 5, popup.rect.bottom - 5, 4, &kCornerRD));
        const int fillX = popup.rect.left + popup.textRect.right,
                  fillY = popup.rect.top + popup.textRect.bottom;
        EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, fillX, fillY),
                                 ClientOf(m_narrator->KindSettings(kind).clientColor)));
        // The tail reaches the speaker (nothing there for the no-tail kind).
        const bool anchorInBody = place.x >= popup.rect.left && place.x <= popup.rect.right &&
                                  place.y >= popup.rect.top && place.y <= popup.rect.bottom;
        if (kind == POPUP_SPEAK) EXPECT_TRUE(NearPoint(frame, place.x, place.y, 3, nullptr));
        if (kind == POPUP_THINK) EXPECT_TRUE(NearPoint(frame, place.x, place.y, 60, &kBubble));
        if (kind == POPUP_SCREAM) EXPECT_TRUE(NearPoint(frame, place.x, place.y, 30, &kSpike));
        if (kind == POPUP_NOTAIL && !anchorInBody)
          EXPECT_FALSE(NearPoint(frame, place.x, place.y, 2, nullptr));
        m_narrator->RemovePopup(id);
      }
}

// A balloon to the left of its anchor lies three quarters left of it, one to the right three
// quarters right; the tail comes down to the anchor from below the body.
TEST_F(BalloonPixelsTest, SideDecidesWhereTheBodyLies) {
  const int left = m_narrator->Say(POPUP_SPEAK, 250, 400, "To the left", 0, 5000);
  const int right = m_narrator->Say(POPUP_SPEAK, 550, 400, "To the right", 1, 5000);
  const SImageRGBA frame = Step(0.02f);
  SaveFrameBmp(frame, "balloon_sides");
  const CPopup& l = *m_narrator->FindPopup(left);
  const CPopup& r = *m_narrator->FindPopup(right);
  EXPECT_NEAR(250 - l.rect.left, l.rect.Width() * 3 / 4, 2);
  EXPECT_NEAR(550 - r.rect.left, r.rect.Width() / 4, 2);
  for (const CPopup* p : {&l, &r}) {
    EXPECT_LE(p->rect.bottom + 35, 400);
    EXPECT_TRUE(NearPoint(frame, int(p->anchor.x), 399, 2, nullptr));
    // Between body and anchor the tail is drawn, above the body nothing.
    EXPECT_TRUE(NearPoint(frame, int(p->anchor.x), (p->rect.bottom + 400) / 2, 40, nullptr));
    EXPECT_TRUE(
        NearOnDevice(DevicePixelOf(frame, int(p->anchor.x), p->rect.top - 5), kBalloonBlack));
  }
}

// Subtitles: the page's text in the subtitle area, with a shadow 2 px left and 2 px down in
// the background colour.
TEST_F(BalloonPixelsTest, SubtitlesCarryTheirShadow) {
  m_narrator->balloonsOn = false;
  m_narrator->subtitlesOn = true;
  ASSERT_EQ(m_narrator->Say(POPUP_SPEAK, 0, 0, "A", 0, 5000), 1);
  m_narrator->UpdatePopups(m_sprite.get(), 0.02f);
  m_device.Clear(0xFF808080);
  m_narrator->DrawPopups(m_sprite.get());
  const SImageRGBA frame = Frame();
  SaveFrameBmp(frame, "subtitle_shadow");
  const SRectI area = m_narrator->SubtitleArea();
  const Rgba grey{128, 128, 128, 255};
  // 'A' (glyph colour 65, 190, 128) at the area's top-left, scale 2.
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, area.left + 1, area.top + 1), {65, 190, 128, 255}));
  EXPECT_TRUE(
      NearOnDevice(DevicePixelOf(frame, area.left - 2, area.top + 3), kBalloonBlack)); // the shadow
  EXPECT_TRUE(
      NearOnDevice(DevicePixelOf(frame, area.left - 2, area.top), grey)); // above the shadow
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, area.left - 3, area.top + 3), grey));
}

// Display times run on the popup clock: 0 is never drawn, and a popup past its time is
// hidden for good (the game paused or not).
TEST_F(BalloonPixelsTest, DisplayTimeOnTheClockHidesPopups) {
  m_narrator->Say(POPUP_NOTAIL, 400, 300, "Silent", 0, 0);
  const SImageRGBA silent = Step(0.02f);
  for (int y = 0; y < silent.height; y += 4)
    for (int x = 0; x < silent.width; x += 4)
      ASSERT_TRUE(NearOnDevice(DevicePixelOf(silent, x, y), kBalloonBlack, 0)) << x << ", " << y;
  m_narrator->RemovePopup(1);
  const int id = m_narrator->Say(POPUP_NOTAIL, 400, 300, "Short", 0, 1000);
  const SImageRGBA shown = Step(0.0f);
  const CPopup& popup = *m_narrator->FindPopup(id);
  EXPECT_TRUE(
      NearOnDevice(DevicePixelOf(shown, popup.rect.left + 3, popup.rect.top + 3), kCornerLU));
  m_now += 1000;
  EXPECT_FALSE(NearOnDevice(DevicePixelOf(Step(0.0f), popup.rect.left + 3, popup.rect.top + 3),
                            kBalloonBlack)); // exactly its time: shown
  m_now += 1;
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(Step(0.0f), popup.rect.left + 3, popup.rect.top + 3),
                           kBalloonBlack));
  m_now -= 500; // hidden for good, even if the clock were to say otherwise
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(Step(0.0f), popup.rect.left + 3, popup.rect.top + 3),
                           kBalloonBlack));
}

// Two balloons side by side: the new one moves away from the one already there.
TEST_F(BalloonPixelsTest, ANewBalloonMovesAwayFromAnOldOne) {
  const int first = m_narrator->Say(POPUP_SPEAK, 400, 300, "The first one speaks", 1, 5000);
  Step(0.02f);
  const SRectI before = m_narrator->FindPopup(first)->rect;
  const int second = m_narrator->Say(POPUP_SPEAK, 380, 310, "The second one answers", 0, 5000);
  const SImageRGBA frame = Step(0.02f);
  SaveFrameBmp(frame, "balloon_separation");
  const SRectI a = m_narrator->FindPopup(first)->rect, b = m_narrator->FindPopup(second)->rect;
  EXPECT_EQ(a.left, before.left); // the old one keeps its place
  EXPECT_EQ(a.top, before.top);
  const bool apart = b.right < a.left || b.bottom < a.top || b.left > a.right || b.top > a.bottom;
  EXPECT_TRUE(apart) << b.left << "," << b.top << "," << b.right << "," << b.bottom;
}

// Property: whatever is said, where and how, laying out ends, and every balloon's body lies
// whole on the screen with each line of its page within its text area.
TEST_F(BalloonPixelsTest, RandomSpeechAlwaysEndsAndFitsTheScreen) {
  std::mt19937 random(99);
  const std::vector<std::string> pieces = {
      "word ",
      "a_b ",
      "\xc5\x82\xc4\x85",
      "\xd0\x96",
      "  ",
      "_",
      "Unbreakablewordwiderthanthewholescreenisstillshownpiecebypiece",
      "\xe2\x82\xac",
      "x"};
  for (int round = 0; round < 120; ++round) {
    std::string text;
    const int count = round == 0 ? 2000 : int(random() % 40) + 1; // the first is 10,000+ characters
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    const int kind = int(random() % 5);
    const int x = int(random() % 1000) - 100, y = int(random() % 800) - 100;
    const int id = m_narrator->Say(kind, x, y, text, int(random() % 2), int(random() % 10000));
    m_narrator->UpdatePopups(m_sprite.get(), 0.02f);
    m_narrator->DrawPopups(m_sprite.get());
    if (id == 0) continue;
    const CPopup& popup = *m_narrator->FindPopup(id);
    ASSERT_GE(popup.rect.left, 0) << round << " kind " << kind << " at " << x << ", " << y
                                  << " rect " << popup.rect.right << "," << popup.rect.top << ","
                                  << popup.rect.bottom << " text " << popup.textRect.left << ","
                                  << popup.textRect.right << " chars " << text.size();
    ASSERT_GE(popup.rect.top, 0) << round;
    ASSERT_LE(popup.rect.right, 799) << round;
    ASSERT_LE(popup.rect.bottom, 599) << round;
    const int width = popup.textRect.Width();
    const CBitmapFont& font = m_narrator->GetPopupFont();
    for (const std::string& line : popup.Lines())
      ASSERT_TRUE(font.BytesWidth(line, 1.0f) <= width || line.size() == 1 || line.back() == '_')
          << round;
    if (random() % 3 == 0) m_narrator->RemovePopup(id);
  }
}

// The page's text is composed into the balloon's picture once; what shows must be what
// drawing the picture and then every glyph would show, steady and in the middle of a fade.
TEST_F(BalloonPixelsTest, ComposedTextLooksAsDrawnGlyphByGlyph) {
  const int id = m_narrator->Say(
      POPUP_SPEAK, 400, 300,
      "A longer line of speech, long enough for a few pages of text to share the time", 1, 9000);
  const SImageRGBA composed = Step(0.02f);
  CPopup& popup = *m_narrator->FindPopup(id);
  ASSERT_GT(popup.PageCount(), 1);
  const CBitmapFont& font = m_narrator->GetPopupFont();
  const auto drawByGlyph = [&](ArgbColor textColour) {
    m_device.Clear(0xFF000000);
    m_sprite->SetTransform(SMatrix4::Translation(float(popup.rect.left) - popup.PictureOffset().x,
                                                 float(popup.rect.top) - popup.PictureOffset().y));
    m_sprite->Draw(popup.Picture(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    m_sprite->SetTransform(SMatrix4::Identity());
    const SRectI area{popup.rect.left + popup.textRect.left, popup.rect.top + popup.textRect.top,
                      popup.rect.left + popup.textRect.right,
                      popup.rect.top + popup.textRect.bottom};
    const int lineHeight = font.LineHeight(1.0f);
    for (int k = 0; k < popup.LinesPerPage(); ++k) {
      const size_t index = size_t(popup.CurrentPage() * popup.LinesPerPage() + k);
      if (index >= popup.Lines().size() || (k + 1) * lineHeight > area.Height()) break;
      const std::string& line = popup.Lines()[index];
      font.DrawBytes(m_sprite.get(), line, 0, int(line.size()) - 1, area.left,
                     area.top + k * lineHeight, textColour, 1.0f);
    }
    return Frame();
  };
  const SImageRGBA byGlyph = drawByGlyph(popup.TextColor());
  SaveFrameBmp(composed, "balloon_composed_text");
  EXPECT_EQ(composed.pixels, byGlyph.pixels);
  // Into the fade-out of the first page: the text's alpha falls, the picture stays.
  m_now += 100;
  m_narrator->UpdatePopups(m_sprite.get(), float(popup.PageTime()) / 1000.0f - 0.5f + 0.2f);
  ASSERT_EQ(popup.FadeState(), FADE_OUT);
  m_narrator->UpdatePopups(m_sprite.get(), 0.2f);
  ASSERT_LT(ArgbAlpha(popup.TextColor()), 200);
  m_device.Clear(0xFF000000);
  m_narrator->DrawPopups(m_sprite.get());
  const SImageRGBA fading = Frame();
  const SImageRGBA fadingByGlyph = drawByGlyph(popup.TextColor());
  ASSERT_EQ(fading.pixels.size(), fadingByGlyph.pixels.size());
  int worst = 0;
  for (size_t i = 0; i < fading.pixels.size(); ++i)
    worst = std::max(worst, std::abs(int(fading.pixels[i]) - int(fadingByGlyph.pixels[i])));
  EXPECT_LE(worst, 2);
}
