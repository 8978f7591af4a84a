// The act intro: driven by the real game-file loader through the screens' services, its
// frames and title drawn in each loading frame, the thunder, the act names, and the intro's
// file when it is short, wrong or missing.

#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "../logic/fakes/FakeServices.h"
#include "../logic/fakes/ScriptedRandom.h"
#include "ScreenTestKit.h"
#include "foundation/XmlFile.h"
#include "gui/ActBeginVisualization.h"
#include "gui/LoadingScreen.h"
#include "gui/ScreenServices.h"
#include "logic/Game.h"
#include "logic/GameState.h"

using vt::framework::E_FAIL;
using vt::framework::S_OK;

using namespace vt::test;

namespace {

// The colours of the loading frames: the background at (10, 10), the title at the centre.
struct SShot {
  Rgba background, centre;
};

// Stands in for the screens' services during a load and samples each loading frame as it is drawn.
// The loader runs to its end inside one call, so a test can see the frames between only through
// this hook.
class CShotKeeper : public CScreenServices {
public:
  std::vector<SShot> shots;

protected:
  void OnLoadingFrameDrawn() override {
    SImageRGBA frame;
    // The pixels are read back from the device, so the checks cover what was really drawn and not
    // what the intro reports about itself.
    CGlobalPaths::GetInstance()->GetDevice()->ReadGamePicture(frame);
    shots.push_back({PixelOf(frame, 10, 10), PixelOf(frame, 400, 300)});
    if (shots.size() == 2) SaveFrame(frame, "act_intro_second_frame");
  }
};

// Entry i is the colour of picture f<i>.png, and kTitles does the same for t<i>.png. The six
// colours differ from each other and from the black of an empty frame, so one pixel tells which
// picture was drawn, or that none was.
const Rgba kFrames[3] = {kRed, kGreen, kBlue};
const Rgba kTitles[3] = {kWhite, kYellow, kCyan};

// The frame attributes come in as raw text so that a case can give a count that disagrees with the
// names. The three titles are fixed, and titleStart is the first frame on which the title shows.
std::string IntroXml(const std::string& frames, int titleStart = 1) {
  return "<ActBeginVisualization><ActBeginVisualization " + frames +
         " TitlesCount=\"3\" Title0=\"t0.png\" Title1=\"t1.png\" Title2=\"t2.png\" TitleStart=\"" +
         std::to_string(titleStart) + "\"/></ActBeginVisualization>";
}
const char* const kThreeFrames =
    "BackroundFramesCount=\"3\" BackgroundFrame0=\"f0.png\" BackgroundFrame1=\"f1.png\" BackgroundFrame2=\"f2.png\"";

class ActIntroTest : public vt::test::CleanWorld {
protected:
  void SetUp() override { ASSERT_TRUE(m_rig.Create()); }
  // TearDown runs before the fixture's members are destroyed, so the world is released while the
  // device and the fake sound that the intro was given still exist.
  void TearDown() override { vt::test::ReleaseWorld(); }

  // The intro's folder in the pack: three 200 x 100 frames and three 60 x 20 titles.
  void MakeIntro(const std::string& xml, bool withFirstFrame = true) {
    for (int i = 0; i < 3; ++i) {
      if (i > 0 || withFirstFrame)
        m_game.AddPictureToPack("act_intro/f" + std::to_string(i) + ".png",
                                SolidImage(200, 100, kFrames[i]));
      m_game.AddPictureToPack("act_intro/t" + std::to_string(i) + ".png",
                              SolidImage(60, 20, kTitles[i]));
    }
    // The pack is filled before it is opened, and the intro loads only after that. The tests that
    // build their own pack keep the same order.
    m_game.AddToPack("act_intro/act_intro.xml", xml);
    m_game.Open(m_rig.Device(), m_rig.Sprite());
    CActBeginVisualization::GetInstance()->Load();
    // Begin is what plays the thunder, so the sound has to be set before it. Whether it is set
    // before or after Load makes no difference.
    CActBeginVisualization::GetInstance()->SetSound(&m_fakes.sound);
  }

  CScreenRig m_rig;
  CGameFolder m_game;
  FakeServices m_fakes;
};

} // namespace

TEST_F(ActIntroTest, TheLoaderAdvancesTheFramesAndTheTitleShowsFromTitleStart) {
  MakeIntro(IntroXml(kThreeFrames));
  ScriptedRandom random({1}); // 1 + 1 % 2: the second thunder
  CShotKeeper screens;
  SGameServices services = m_fakes.Services();
  // Only the screens are replaced. The sound stays the fake one, so the thunder started during the
  // load lands in the journal checked below.
  services.screens = &screens;
  CGame::GetInstance()->SetServices(services);
  ASSERT_TRUE(
      CGame::GetInstance()->LoadGameXml(DataPath("gui/gui1/screens_game.xml").string(), "", false));

  // Begin, then one frame per loading step (at least five): frames 0, 1, 2, 2, ... (the
  // intro stops on its last frame); the act is "Akt 2": title 2 from frame 1 on.
  ASSERT_GE(screens.shots.size(), 6u);
  for (size_t i = 0; i < screens.shots.size(); ++i) {
    EXPECT_TRUE(Near(screens.shots[i].background, kFrames[std::min<size_t>(i, 2)]))
        << "frame " << i;
    // The 200 x 100 background does not reach the centre of the picture, so with no title the
    // pixel there stays black. On frame 0 the index is still below TitleStart 1.
    EXPECT_TRUE(Near(screens.shots[i].centre, i == 0 ? kBlack : kTitles[2])) << "frame " << i;
  }
  // One thunder for the whole load: Begin starts it, and the later frames must not start it again,
  // however many loading steps there are.
  EXPECT_EQ(m_fakes.journal.Count("Sound.PlayFx(piorun2)"), 1);
  // Loading done: the intro is gone and its thunder stopped.
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  EXPECT_FALSE(intro->IsVisible());
  EXPECT_FALSE(intro->GetBackground().IsLoaded());
  EXPECT_EQ(m_fakes.journal.Count("Sound.Stop(piorun2)"), 1);
  EXPECT_FALSE(intro->GetThunder());
}

TEST_F(ActIntroTest, TheActNameChoosesTheTitle) {
  // This loop never calls NextFrame, so it sees frame 0 only. TitleStart 0 makes the title due on
  // that frame.
  MakeIntro(IntroXml(kThreeFrames, 0));
  // Letter case does not matter: "akt 2" and "PROLOG" are found. "Koniec" is a known act with
  // index 4, but the file lists three titles, so none loads. "Epilog" and the empty name match no
  // act and give -1.
  struct SCase {
    const char* act;
    int index;
    bool title;
  } cases[] = {{"akt 2", 2, true},   {"PROLOG", 0, true},   {"Akt 1", 1, true},
               {"Koniec", 4, false}, {"Epilog", -1, false}, {"", -1, false}};
  LogCapture log;
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  for (const SCase& c : cases) {
    intro->Begin(m_rig.Device(), c.act);
    EXPECT_EQ(intro->GetActIndex(), c.index) << c.act;
    EXPECT_EQ(intro->GetTitle().IsLoaded(), c.title) << c.act;
    if (c.title) EXPECT_EQ(intro->GetTitle().GetFileName(), "t" + std::to_string(c.index) + ".png");
    intro->End();
  }
  // A title index beyond the list is logged, not read past.
  EXPECT_TRUE(log.Contains("none for act \"Koniec\""));
}

TEST_F(ActIntroTest, ThunderPicksOneOfTwoAndEndStopsItWhilePlaying) {
  MakeIntro(IntroXml(kThreeFrames));
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  {
    // 1 + 4 % 2 = 1, so the first thunder is picked. The script is needed only while Begin draws
    // its number, hence the inner scope.
    ScriptedRandom random({4});
    intro->Begin(m_rig.Device(), "Prolog");
  }
  EXPECT_EQ(m_fakes.journal.Lines().back(), "Sound.PlayFx(piorun1)");
  // The cast holds because the fake sound was set in MakeIntro. The buffer is fetched before End,
  // which lets go of the thunder.
  auto* buffer = static_cast<FakeSoundBuffer*>(intro->GetThunder().get());
  ASSERT_NE(buffer, nullptr);
  buffer->playing = false; // finished by itself: nothing to stop
  intro->End();
  EXPECT_EQ(m_fakes.journal.Count("Sound.Stop"), 0);
}

TEST_F(ActIntroTest, BadIntroFilesLeaveTheIntroHiddenOrShort) {
  // The frames field counts the names kept from the file, not the pictures that load. With f0.png
  // absent from the pack all 3 names are kept, yet the intro stays hidden because its first frame
  // cannot be shown. A count of 2000000000 or -3 keeps none.
  struct SCase {
    const char* what;
    std::string xml;
    bool firstFrame;
    bool visible;
    int frames;
  } cases[] = {
      {"no frames", IntroXml("BackroundFramesCount=\"0\""), true, false, 0},
      {"a count beyond reason", IntroXml("BackroundFramesCount=\"2000000000\""), true, false, 0},
      {"a negative count", IntroXml("BackroundFramesCount=\"-3\""), true, false, 0},
      {"a missing first frame", IntroXml(kThreeFrames), false, false, 3},
      {"a frame name missing", IntroXml("BackroundFramesCount=\"2\" BackgroundFrame1=\"f1.png\""),
       true, false, 2},
      {"not XML", "<ActBeginVisualization", true, false, 0},
      {"an empty root", "<A/>", true, false, 0},
  };
  for (const SCase& c : cases) {
    // Each case needs a new intro, or names read in the case before could be mistaken for this
    // file's.
    CActBeginVisualization::Release();
    CGameFolder game;
    for (int i = 0; i < 3; ++i)
      if (i > 0 || c.firstFrame)
        game.AddPictureToPack("act_intro/f" + std::to_string(i) + ".png",
                              SolidImage(8, 8, kFrames[i]));
    game.AddToPack("act_intro/act_intro.xml", c.xml);
    game.Open(m_rig.Device(), m_rig.Sprite());
    LogCapture log;
    CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
    intro->SetSound(&m_fakes.sound);
    intro->Load();
    // Cleared after Load, so the count below covers Begin alone: an intro that cannot show must
    // not thunder either.
    m_fakes.journal.Clear();
    intro->Begin(m_rig.Device(), "Prolog");
    EXPECT_EQ(intro->IsVisible(), c.visible) << c.what;
    EXPECT_EQ(int(intro->GetFrameNames().size()), c.frames) << c.what;
    EXPECT_EQ(m_fakes.journal.Count("Sound.PlayFx"), 0) << c.what;
    EXPECT_EQ(intro->Draw(m_rig.Device(), m_rig.Sprite()), E_FAIL) << c.what;
    // Five calls go beyond the longest list here, which has three names, and also run against the
    // empty lists.
    for (int i = 0; i < 5; ++i) intro->NextFrame(m_rig.Device()); // never past the list
    intro->End();
  }
}

TEST_F(ActIntroTest, ALaterFrameThatFailsDrawsNothingUntilOneLoads) {
  // f1.png is left out, which MakeIntro cannot do. The titles are left out too, and the last Draw
  // still succeeds on frame 2, where a title is due: a missing title does not fail the drawing.
  m_game.AddPictureToPack("act_intro/f0.png", SolidImage(8, 8, kRed));
  m_game.AddPictureToPack("act_intro/f2.png", SolidImage(8, 8, kBlue));
  m_game.AddToPack("act_intro/act_intro.xml", IntroXml(kThreeFrames));
  m_game.Open(m_rig.Device(), m_rig.Sprite());
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  intro->SetSound(&m_fakes.sound);
  intro->Load();
  intro->Begin(m_rig.Device(), "Prolog");
  ASSERT_TRUE(m_rig.Device()->BeginScene());
  EXPECT_EQ(intro->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  intro->NextFrame(m_rig.Device());
  EXPECT_EQ(intro->Draw(m_rig.Device(), m_rig.Sprite()), E_FAIL);
  intro->NextFrame(m_rig.Device());
  EXPECT_EQ(intro->Draw(m_rig.Device(), m_rig.Sprite()), S_OK);
  // The index moved on through the failed frame, 0, 1, 2, so one bad picture does not hold the
  // intro back.
  EXPECT_EQ(intro->GetCurrentFrame(), 2);
  m_rig.Device()->EndScene();
}

TEST_F(ActIntroTest, WritesWhatItReads) {
  // TitleStart 4 lies beyond the three frames and must still be written as it was read, not cut to
  // the list's length.
  MakeIntro(IntroXml(kThreeFrames, 4));
  CXmlDocument out;
  out.Open(1, "ActBeginVisualization");
  CActBeginVisualization::GetInstance()->Serialize(&out);
  const std::string text = out.ToXmlText();
  EXPECT_NE(
      text.find(
          "BackroundFramesCount=\"3\" BackgroundFrame0=\"f0.png\" BackgroundFrame1=\"f1.png\" "
          "BackgroundFrame2=\"f2.png\" TitlesCount=\"3\""),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("TitleStart=\"4\""), std::string::npos);
}
