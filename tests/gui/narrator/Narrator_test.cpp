// The narrator: "popups.xml" (the committed sample and a table of bad files), popup kinds,
// ids, both displays at once, removal, and popups living through a device reset and through
// the device objects being made again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestDevice.h"
#include "foundation/XmlFile.h"
#include "gui/Narrator.h"
#include "scene/NarratorServices.h"

using namespace vt::test;

namespace {

class NarratorTest : public NarratorFixture {};

// A copy of the sample's pictures and fonts beside a popups.xml the test writes.
struct SNarratorFolder {
  ScratchDir dir;
  SNarratorFolder() {
    for (const char* name : {"bl.png", "br.png", "bu.png", "bd.png", "lu.png", "ru.png", "ld.png",
                             "rd.png", "bubble.png", "spike.png", "font8.png", "font8.dat"})
      std::filesystem::copy_file(DataPath(std::string("gui/narrator/") + name), dir / name);
  }
  std::string Write(const std::string& xml) const {
    WriteFile(dir / "popups.xml", xml);
    return (dir / "popups.xml").string();
  }
};

const std::string kBody =
    R"(borderL="bl.png" borderR="br.png" borderU="bu.png" borderD="bd.png" cornerLU="lu.png" cornerRU="ru.png" cornerLD="ld.png" cornerRD="rd.png")";

std::string PopupsXml(
    const std::string& popups,
    const std::string& fonts =
        R"(<PopupFont fontfilename="font8.png" datfilename="font8.dat" scale="1" color="ff101010"/>
<SubtitleFont fontfilename="font8.png" scale="2" color="ffffffff" backgroundColor="ff000000"/>)") {
  return R"(<Narrator><Show popup="1" subtitle="0"/><PopupSettings color="ffffffff" bordercolor="ff202020" width="120" height="40" fadingtime="0.5"/>)" +
         popups + fonts +
         R"(<SubtitleArea x0="40" y0="500" x1="760" y1="590" lines="2"/></Narrator>)";
}

} // namespace

TEST_F(NarratorTest, ReadsTheSampleFile) {
  const CNarrator& n = *m_narrator;
  EXPECT_TRUE(n.balloonsOn);
  EXPECT_FALSE(n.subtitlesOn);
  EXPECT_EQ(n.BalloonColor(), 0xFFFFFFFFu);
  EXPECT_EQ(n.BorderColor(), 0xFF202020u);
  EXPECT_EQ(n.BalloonWidth(), 120);
  EXPECT_EQ(n.BalloonHeight(), 40);
  EXPECT_FLOAT_EQ(n.FadingTime(), 0.5f);
  EXPECT_EQ(n.Pictures(POPUP_SPEAK).size(), 8u); // the empty tail adds nothing
  EXPECT_EQ(n.Pictures(POPUP_THINK).size(), 9u); // "popup_think": the kind ignores case
  EXPECT_EQ(n.Pictures(POPUP_SCREAM).size(), 9u);
  EXPECT_EQ(n.Pictures(POPUP_NOTAIL).size(), 8u);
  EXPECT_EQ(n.Pictures(POPUP_THINK)[PICTURE_TAIL].file, "bubble.png");
  EXPECT_EQ(n.Pictures(POPUP_SPEAK)[PICTURE_CORNER_LU].width, 12);
  EXPECT_EQ(n.KindSettings(POPUP_THINK).clientColor, 0xFFE0F0FFu);
  EXPECT_EQ(n.KindSettings(POPUP_SPEAK).marginH, 4);
  EXPECT_EQ(n.PopupFontSettings().color, 0xFF101010u);
  EXPECT_FLOAT_EQ(n.SubtitleFontSettings().scale, 2.0f);
  EXPECT_EQ(n.SubtitleFontSettings().backgroundColor, 0xFF000000u);
  EXPECT_EQ(n.SubtitleArea().left, 40); // 40.9 truncated
  EXPECT_EQ(n.SubtitleArea().bottom, 590);
  EXPECT_EQ(n.SubtitleLines(), 1); // "lines" 0 becomes 1
  EXPECT_TRUE(n.HasSubtitleFont());
  EXPECT_TRUE(n.GetSubtitleFont().WidthsLoaded());
}

TEST(NarratorKinds, KindTextsMatchIgnoringCase) {
  const std::pair<const char*, int> cases[] = {{"POPUP_SPEAK", 0},  {"popup_think", 1},
                                               {"Popup_Scream", 2}, {"POPUP_NOTAIL", 3},
                                               {"POPUP_NONE", 4},   {"", 4},
                                               {"SPEAK", 4}};
  for (const auto& [text, kind] : cases)
    EXPECT_EQ(CNarrator::PopupKindFromString(text), kind) << text;
  EXPECT_EQ(CNarrator::PopupKindToString(2), "POPUP_SCREAM");
  EXPECT_EQ(CNarrator::PopupKindToString(7), "POPUP_NONE");
}

TEST_F(NarratorTest, IdsAreTheLowestFreeAndSurviveRemovalOfOthers) {
  EXPECT_EQ(m_narrator->Say(POPUP_SPEAK, 100, 300, "", 0, 1000), 0); // empty text: nothing
  EXPECT_TRUE(m_narrator->Popups().empty());
  EXPECT_EQ(m_narrator->Say(POPUP_SPEAK, -15, 300, "Hello", 0, 1000), 1);
  EXPECT_EQ(m_narrator->FindPopup(1)->anchor.x, 0.0f); // a negative x becomes 0
  EXPECT_EQ(m_narrator->Say(POPUP_THINK, 400, 300, "Hmm", 1, 1000), 2);
  EXPECT_EQ(m_narrator->Say(POPUP_NOTAIL, 600, 300, "Hey", 1, 1000), 3);
  m_narrator->RemovePopup(1);
  EXPECT_EQ(m_narrator->Say(POPUP_SCREAM, 200, 300, "Aaa", 0, 1000), 1);
  m_narrator->RemovePopup(0);
  m_narrator->RemovePopup(99);
  EXPECT_EQ(m_narrator->Popups().size(), 3u);
  // The list is sorted by anchor x.
  EXPECT_EQ(m_narrator->Popups().front()->id, 1);
  EXPECT_EQ(m_narrator->Popups().back()->id, 3);
  // A kind without pictures shows no balloon.
  EXPECT_EQ(m_narrator->Say(POPUP_NONE, 10, 10, "x", 0, 1000), 0);
}

// With both displays on, the balloon and the subtitle are one speech: the id returned is the
// subtitle's, and removing it removes the balloon too (the list does not grow for ever).
TEST_F(NarratorTest, BothDisplaysMakeAPairRemovedTogether) {
  m_narrator->subtitlesOn = true;
  for (int round = 0; round < 10; ++round) {
    const int id = m_narrator->Say(POPUP_SPEAK, 300, 300, "Both at once", 0, 2000);
    ASSERT_EQ(id, 2);
    ASSERT_EQ(m_narrator->Popups().size(), 2u);
    EXPECT_EQ(m_narrator->FindPopup(1)->kind, POPUP_SPEAK);
    EXPECT_EQ(m_narrator->FindPopup(2)->kind, POPUP_NONE);
    Step(0.02f);
    m_narrator->RemovePopup(id);
    ASSERT_TRUE(m_narrator->Popups().empty());
  }
  m_narrator->balloonsOn = false;
  m_narrator->subtitlesOn = false;
  EXPECT_EQ(m_narrator->Say(POPUP_SPEAK, 300, 300, "Nobody listens", 0, 2000), 0);
}

// The speakers call the narrator through the scene's interface.
TEST_F(NarratorTest, SpeakersReachTheInstalledNarrator) {
  SetNarratorServices(CNarrator::GetInstance());
  EXPECT_EQ(GetNarratorServices(), CNarrator::GetInstance());
  CNarrator::Release();
  EXPECT_EQ(GetNarratorServices(), nullptr);
  SetNarratorServices(m_narrator.get());
  EXPECT_EQ(GetNarratorServices()->Say(POPUP_SPEAK, 100, 400, "Through the scene", 1, 500, 0, true),
            1);
  GetNarratorServices()->RemovePopup(1);
  EXPECT_TRUE(m_narrator->Popups().empty());
  SetNarratorServices(nullptr);
}

// A device reset keeps the balloons' and the subtitle's pictures (managed textures) and their
// ids, also when the renderer itself died and was made again.
TEST_F(NarratorTest, PopupsLiveThroughADeviceReset) {
  m_narrator->subtitlesOn = true;
  const int id = m_narrator->Say(POPUP_SPEAK, 400, 400, "Before the reset", 0, 5000);
  for (const bool rendererDies : {false, true}) {
    const SImageRGBA before = Step(0.02f);
    m_device.InjectLoss(rendererDies);
    m_device.EndInjectedLoss();
    ASSERT_EQ(m_device.TestCooperativeLevel(), EDeviceState::NotReset);
    ASSERT_TRUE(m_device.Reset(m_device.Params()));
    ASSERT_TRUE(m_device.BeginScene());
    const SImageRGBA after = Step(0.02f);
    SaveFrameBmp(after, "narrator_after_reset");
    EXPECT_EQ(m_narrator->Popups().size(), 2u);
    EXPECT_NE(m_narrator->FindPopup(id), nullptr);
    EXPECT_EQ(before.pixels, after.pixels) << "renderer died: " << rendererDies;
    EXPECT_GT(std::count(after.pixels.begin(), after.pixels.end(), 0xF0),
              100); // the client fill shows
  }
}

// A balloon said while the device is lost waits for it, and then gets its tail.
TEST_F(NarratorTest, ABalloonSaidWhileTheDeviceIsLostWaitsForIt) {
  m_device.InjectLoss(false);
  const int id = m_narrator->Say(POPUP_SPEAK, 400, 400, "In the dark", 0, 5000);
  m_narrator->UpdatePopups(m_sprite.get(), 0.02f);
  EXPECT_TRUE(m_narrator->FindPopup(id)->needsLayout);
  m_device.EndInjectedLoss();
  ASSERT_TRUE(m_device.Reset(m_device.Params()));
  ASSERT_TRUE(m_device.BeginScene());
  const SImageRGBA frame = Step(0.02f);
  EXPECT_FALSE(m_narrator->FindPopup(id)->needsLayout);
  // The tail reaches down to the anchor.
  int tail = 0;
  for (int y = 396; y < 400; ++y)
    for (int x = 396; x <= 404; ++x)
      tail += NearOnDevice(DevicePixelOf(frame, x, y), {0, 0, 0, 255}, 8) ? 0 : 1;
  EXPECT_GT(tail, 0);
}

// Making the device objects again keeps every popup with its id; the balloon is laid out
// again and looks the same. A speaker's old id so never names a newer popup.
TEST_F(NarratorTest, DeviceObjectsMadeAgainKeepIdsAndRebuildPictures) {
  const int first = m_narrator->Say(POPUP_SPEAK, 400, 400, "Keep me", 0, 5000);
  const int second = m_narrator->Say(POPUP_THINK, 150, 300, "And me", 1, 5000);
  const SImageRGBA before = Step(0.02f);
  m_narrator->DeleteDeviceObjects();
  EXPECT_EQ(m_narrator->Popups().size(), 2u);
  EXPECT_EQ(m_narrator->FindPopup(first)->Picture(), nullptr);
  EXPECT_FALSE(m_narrator->HasSubtitleFont());
  EXPECT_FALSE(m_narrator->GetSubtitleFont().HasTexture()); // safe for its users meanwhile
  EXPECT_EQ(m_narrator->GetSubtitleFont().GetStringWidth("abc", 1.0f), 0);
  ASSERT_EQ(m_narrator->InitDeviceObjects(&m_device), 0);
  const SImageRGBA after = Step(0.0f);
  EXPECT_EQ(before.pixels, after.pixels);
  EXPECT_EQ(m_narrator->Say(POPUP_SPEAK, 600, 200, "New", 0, 5000), 3);
  m_narrator->RemovePopup(second);
  EXPECT_NE(m_narrator->FindPopup(first), nullptr);
  EXPECT_NE(m_narrator->FindPopup(3), nullptr);
}

// Bad files: each row is read, logged, and the game goes on with what could be used.
TEST(NarratorFile, BadFilesAreLoggedAndLeaveWhatCanBeUsed) {
  CRenderDevice device;
  ASSERT_TRUE(CreateSoftwareDevice(device));
  struct SCase {
    const char* what;
    std::string xml;
    int loaded; // Load's result
    int init;   // InitDeviceObjects' result
    std::vector<int> kindsShown;
    const char* logged; // a text the log must hold ("" for none from the narrator)
  };
  const std::vector<SCase> cases = {
      {"malformed", "<Narrator><Show popup=\"1\"", 0, -1, {}, "not read"},
      {"short: only Show", R"(<Narrator><Show popup="1" subtitle="1"/></Narrator>)", 1, -1, {}, ""},
      {"missing picture file",
       PopupsXml(
           R"(<Popup kind="POPUP_SPEAK" marginH="4" marginV="4" clientColor="ffffffff" )" + kBody +
           R"( tail=""/><Popup kind="POPUP_NOTAIL" marginH="4" marginV="4" clientColor="ffffffff" borderL="nothere.png" borderR="br.png" borderU="bu.png" borderD="bd.png" cornerLU="lu.png" cornerRU="ru.png" cornerLD="ld.png" cornerRD="rd.png"/>)"),
       1,
       -1,
       {POPUP_SPEAK},
       "nothere.png"},
      {"a body picture left out",
       PopupsXml(
           R"(<Popup kind="POPUP_THINK" marginH="4" marginV="4" clientColor="ffffffff" borderL="bl.png" borderR="br.png" borderU="bu.png" borderD="bd.png" cornerLU="lu.png" cornerRU="ru.png" cornerLD="ld.png" tail="bubble.png"/>)"),
       1,
       0,
       {},
       "has no cornerRD"},
      {"missing font picture",
       PopupsXml(
           R"(<Popup kind="POPUP_SPEAK" marginH="4" marginV="4" clientColor="ffffffff" )" + kBody +
               "/>",
           R"(<PopupFont fontfilename="gone.png" scale="1" color="ff101010"/><SubtitleFont fontfilename="" scale="1"/>)"),
       1,
       -1,
       {POPUP_SPEAK},
       "gone.png"},
      {"unknown kind, huge sizes and scale",
       R"(<Narrator><Show popup="1" subtitle="1"/><PopupSettings width="100000" height="-5" fadingtime="-3"/>)"
       R"(<Popup kind="POPUP_WHATEVER" marginH="9999" marginV="4" )" +
           kBody +
           R"(/><PopupFont fontfilename="font8.png" scale="1e30"/><SubtitleFont fontfilename="font8.png" scale="0"/>)"
           R"(<SubtitleArea x0="1e30" y0="-1e30" x1="5" y1="5" lines="-4"/></Narrator>)",
       1,
       0,
       {},
       "POPUP_WHATEVER"},
  };
  for (const SCase& c : cases) {
    SNarratorFolder folder;
    LogCapture log;
    CNarrator narrator;
    narrator.subtitlesOn = false;
    EXPECT_EQ(narrator.Load(folder.Write(c.xml)), c.loaded) << c.what;
    EXPECT_EQ(narrator.InitDeviceObjects(&device), c.init) << c.what;
    if (*c.logged) EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    narrator.balloonsOn = true;
    narrator.subtitlesOn = false;
    for (int kind = 0; kind < 5; ++kind) {
      const bool shown =
          std::find(c.kindsShown.begin(), c.kindsShown.end(), kind) != c.kindsShown.end();
      const int id = narrator.Say(kind, 400, 300, "Some words to show", 0, 1000);
      EXPECT_EQ(id != 0, shown) << c.what << " kind " << kind;
      narrator.RemovePopup(id);
    }
    // Subtitles and the shared font never crash, whatever the file held.
    narrator.subtitlesOn = true;
    EXPECT_GT(narrator.Say(0, 400, 300, "Subtitle", 0, 1000), 0) << c.what;
    CSprite sprite(&device);
    device.BeginScene();
    narrator.UpdatePopups(&sprite, 0.1f);
    EXPECT_TRUE(narrator.DrawPopups(&sprite));
    narrator.GetSubtitleFont().DrawTextInRect(&sprite, "Save name", SRectI{0, 0, 100, 40},
                                              0xFFFFFFFF, 1.0f, false);
    EXPECT_EQ(narrator.BalloonWidth() <= 760 && narrator.BalloonHeight() >= 1, true) << c.what;
  }
}

// A correct file logs nothing, although speech and no-tail kinds leave "tail" empty.
TEST(NarratorFile, ACorrectFileLogsNothing) {
  LogCapture log;
  CNarrator narrator;
  ASSERT_EQ(narrator.Load(DataPath("gui/narrator/popups.xml").string()), 1);
  for (const SLogRecord& record : log.Records())
    EXPECT_NE(record.subLog, "Brenno") << record.message;
}

TEST(NarratorFile, WritesWhatItReads) {
  CNarrator narrator;
  ASSERT_EQ(narrator.Load(DataPath("gui/narrator/popups.xml").string()), 1);
  ScratchDir dir;
  CXmlFile out((dir / "written.xml").string());
  out.Open(1, narrator.GetNodeName());
  narrator.Serialize(&out);
  ASSERT_EQ(out.Close(), 1);
  CNarrator again;
  ASSERT_EQ(again.Load((dir / "written.xml").string()), 1);
  for (int kind = 0; kind < 4; ++kind) {
    ASSERT_EQ(again.Pictures(kind).size(), narrator.Pictures(kind).size());
    EXPECT_EQ(again.KindSettings(kind).clientColor, narrator.KindSettings(kind).clientColor);
  }
  EXPECT_EQ(again.SubtitleArea().left, 40);
  EXPECT_EQ(again.SubtitleFontSettings().backgroundColor,
            narrator.SubtitleFontSettings().backgroundColor);
}

// Bad speech: each row gives nothing or a balloon whole on the screen, with a log line where
// a person should hear of it.
TEST_F(NarratorTest, BadTextsAndAnchorsGiveABalloonOnScreenOrNothing) {
  const std::string longText = [] {
    std::string text;
    while (text.size() < 10000) text += "Sto lat, sto lat, niech żyje żyje nam. ";
    return text;
  }();
  struct SCase {
    const char* what;
    std::string text;
    int x, y;
    bool shown;
  };
  const std::vector<SCase> cases = {
      {"empty text", "", 400, 300, false},
      {"10,000 characters", longText, 400, 300, true},
      {"one word wider than the screen", std::string(300, 'W'), 400, 300, true},
      {"characters outside the code page", "\xd0\x96\xd0\xb8\xd0\xb2 \xe4\xb8\xad \xf0\x9f\x98\x80",
       400, 300, true},
      {"malformed UTF-8", "\xff\xfe\xc3", 400, 300, true},
      {"anchor far left and above", "Up here", -5000, -5000, true},
      {"anchor far right and below", "Down there", 90000, 90000, true},
      {"anchor in the last pixel", "Corner", 799, 599, true},
  };
  for (const SCase& c : cases)
    for (int kind = 0; kind < 4; ++kind) {
      const int id = m_narrator->Say(kind, c.x, c.y, c.text, kind & 1, 4000);
      EXPECT_EQ(id != 0, c.shown) << c.what;
      Step(0.02f);
      if (!id) continue;
      const CPopup& popup = *m_narrator->FindPopup(id);
      EXPECT_GE(popup.rect.left, 0) << c.what;
      EXPECT_GE(popup.rect.top, 0) << c.what;
      EXPECT_LE(popup.rect.right, 799) << c.what;
      EXPECT_LE(popup.rect.bottom, 599) << c.what;
      ASSERT_NE(popup.Picture(), nullptr) << c.what;
      EXPECT_LE(popup.Picture()->Width(), 800) << c.what;
      EXPECT_LE(popup.Picture()->Height(), 600) << c.what;
      m_narrator->RemovePopup(id);
    }
}
