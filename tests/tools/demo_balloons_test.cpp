// The sample game's balloons read by the narrator itself from the committed "popups.xml", its
// balloon pictures and fonts, drawn on the real device. The frame is written under the test
// output folder as "demo_balloons.png" for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "GameCopy.h"
#include "../gui/ScreenTestKit.h"
#include "gui/Narrator.h"

using namespace vt::test;

namespace {

namespace stdfs = std::filesystem;
bool AnyPixel(const SImageRGBA& frame, int x0, int y0, int x1, int y1, const Rgba& colour,
              int tolerance) {
  for (int y = std::max(0, y0); y < std::min(frame.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(frame.width, x1); ++x)
      if (Near(PixelOf(frame, x, y), colour, tolerance)) return true;
  return false;
}

// The words every balloon of the acts shows (the "text" of their spoken lines).
std::vector<std::string> SpokenTexts() {
  std::vector<std::string> texts;
  const std::regex spoken("<ClipAnimation [^>]*text=\"([^\"]+)\"");
  for (const char* act : {"prolog.xml", "akt1.xml"}) {
    std::ifstream in(vt::test::SampleGameFolder() / act);
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
      if (std::regex_search(line, match, spoken)) texts.push_back(match[1]);
  }
  return texts;
}

bool Dark(const Rgba& pixel) { return pixel[0] < 110 && pixel[1] < 110 && pixel[2] < 130; }

// One balloon laid out and drawn alone on a black frame, as a speaker asks for it.
struct SOneBalloon {
  CScreenRig rig;
  CNarrator narrator;
  uint32_t now = 1000;
  SImageRGBA frame;
  SRectI body;

  bool Show(int x, int y, const std::string& text, int side) {
    if (!rig.Start()) return false;
    narrator.SetClock([this] { return now; });
    if (narrator.Load((vt::test::SampleGameFolder() / "popups" / "popups.xml").string()) != 1 ||
        narrator.InitDeviceObjects(rig.Device()) != 0 ||
        narrator.Say(0, x, y, text, side, 5000, 0, true) <= 0)
      return false;
    narrator.UpdatePopups(rig.Sprite(), 0.05f);
    rig.Clear();
    if (!narrator.DrawPopups(rig.Sprite())) return false;
    frame = rig.Frame();
    body = narrator.Popups().front()->rect;
    return true;
  }
};

} // namespace

// A short line gets a balloon about as wide as its words, and the words stand in the middle
// of it: as much room over the first line's capitals as under the last line's baseline.
TEST(DemoBalloons, AShortLineGetsANarrowBalloonWithItsWordsInTheMiddle) {
  SOneBalloon balloon;
  ASSERT_TRUE(balloon.Show(400, 400, "Cramped.", 1));
  SaveFrame(balloon.frame, "demo_balloon_short");
  const SRectI& body = balloon.body;
  EXPECT_LE(body.Width(), 140) << "a balloon of one word";
  // Down the middle of the body: the outline at the top, the words, the outline at the bottom.
  const int x0 = body.left + 12, x1 = body.right - 12;
  std::vector<int> darkRows;
  for (int y = body.top; y <= body.bottom; ++y)
    for (int x = x0; x < x1; ++x)
      if (Dark(PixelOf(balloon.frame, x, y))) {
        darkRows.push_back(y);
        break;
      }
  ASSERT_GE(darkRows.size(), 10u);
  // The outlines are the first and the last dark runs; the words lie between them.
  size_t top = 0, bottom = darkRows.size() - 1;
  while (top + 1 < darkRows.size() && darkRows[top + 1] == darkRows[top] + 1) ++top;
  while (bottom > 0 && darkRows[bottom - 1] == darkRows[bottom] - 1) --bottom;
  ASSERT_LT(top + 1, bottom);
  const int above = darkRows[top + 1] - darkRows[top] - 1;
  // "Cramped." has a descender: below is measured from the baseline, the last row of its
  // first letter, the C.
  const int wordsTop = darkRows[top] + 1, wordsBottom = darkRows[bottom] - 1;
  int firstColumn = x1;
  for (int y = wordsTop; y <= wordsBottom; ++y)
    for (int x = x0; x < firstColumn; ++x)
      if (Dark(PixelOf(balloon.frame, x, y))) firstColumn = x;
  int baseline = wordsTop;
  for (int y = wordsTop; y <= wordsBottom; ++y)
    for (int x = firstColumn; x < firstColumn + 6; ++x)
      if (Dark(PixelOf(balloon.frame, x, y))) baseline = y;
  const int below = darkRows[bottom] - baseline - 1;
  EXPECT_GE(above, 5);
  EXPECT_LE(std::abs(above - below), 5) << "above the words " << above << ", below " << below;
}

// A balloon pushed against the picture's left edge keeps a gap there: its outline does not
// touch the edge.
TEST(DemoBalloons, ABalloonAtThePicturesLeftEdgeKeepsAGapThere) {
  SOneBalloon balloon;
  ASSERT_TRUE(balloon.Show(20, 300, "Gullhaven at last. But why is the lighthouse dark?", 0));
  SaveFrame(balloon.frame, "demo_balloon_left_edge");
  ASSERT_EQ(balloon.body.left, 0) << "pushed onto the screen";
  const SRectI& body = balloon.body;
  bool outline = false;
  for (int y = body.top + 16; y < body.bottom - 16; ++y) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(Near(PixelOf(balloon.frame, 0, y), Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelOf(balloon.frame, 1, y), Rgba{0, 0, 0, 255}));
    outline = outline || Dark(PixelOf(balloon.frame, 3, y));
  }
  EXPECT_TRUE(outline) << "the outline a little inside the edge";
}

// Every line the acts speak is broken into lines between words only, however its balloon
// shrinks; and no balloon grows wider than most of the picture's middle.
TEST(DemoBalloons, EveryBalloonOfTheActsBreaksItsWordsBetweenWords) {
  CScreenRig rig;
  ASSERT_TRUE(rig.Start());
  CNarrator narrator;
  uint32_t now = 1000;
  narrator.SetClock([&] { return now; });
  ASSERT_EQ(narrator.Load((vt::test::SampleGameFolder() / "popups" / "popups.xml").string()), 1);
  ASSERT_EQ(narrator.InitDeviceObjects(rig.Device()), 0);
  const std::vector<std::string> texts = SpokenTexts();
  ASSERT_GE(texts.size(), 50u);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const int id = narrator.Say(0, 400, 400, text, 1, 5000, 0, true);
    ASSERT_GT(id, 0);
    narrator.UpdatePopups(rig.Sprite(), 0.05f);
    const CPopup& popup = *narrator.Popups().front();
    const std::vector<std::string>& lines = popup.Lines();
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const bool between =
          (!lines[i].empty() && (lines[i].back() == ' ' || lines[i].back() == '_')) ||
          (!lines[i + 1].empty() && lines[i + 1].front() == ' ');
      EXPECT_TRUE(between) << "\"" << lines[i] << "\" | \"" << lines[i + 1] << "\"";
    }
    EXPECT_LE(popup.rect.Width(), 240);
    narrator.RemovePopup(id);
  }
}

// Every kind of balloon from the committed balloon pictures and fonts: the cream inside of the
// balloon and the dark text show next to each anchor.
TEST(DemoBalloons, BalloonsOfEveryKindDrawFromTheCommittedPicturesAndFonts) {
  CScreenRig rig;
  ASSERT_TRUE(rig.Start());
  CNarrator narrator;
  uint32_t now = 1000;
  narrator.SetClock([&] { return now; });
  ASSERT_EQ(narrator.Load((vt::test::SampleGameFolder() / "popups" / "popups.xml").string()), 1);
  ASSERT_EQ(narrator.InitDeviceObjects(rig.Device()), 0);
  const struct {
    int kind, x, y, side;
    const char* text;
  } lines[] = {{0, 200, 200, 1, "Gullhaven at last. But why is the lighthouse dark?"},
               {1, 600, 200, 0, "Dusty stairs and a heap of gull feathers."},
               {2, 200, 480, 1, "Hnnnng!"},
               {3, 600, 480, 0, "Zażółć gęślą jaźń"}};
  for (const auto& l : lines)
    ASSERT_GT(narrator.Say(l.kind, l.x, l.y, l.text, l.side, 5000), 0) << l.text;
  narrator.UpdatePopups(rig.Sprite(), 0.05f);
  rig.Clear();
  ASSERT_TRUE(narrator.DrawPopups(rig.Sprite()));
  const SImageRGBA frame = rig.Frame();
  SaveFrame(frame, "demo_balloons");
  const Rgba cream{255, 250, 235, 255}, ink{42, 36, 64, 255};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.text);
    EXPECT_TRUE(AnyPixel(frame, l.x - 260, l.y - 160, l.x + 260, l.y + 10, cream, 6));
    EXPECT_TRUE(AnyPixel(frame, l.x - 260, l.y - 160, l.x + 260, l.y + 10, ink, 30));
  }
}
