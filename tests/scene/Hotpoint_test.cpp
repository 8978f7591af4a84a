// Graphic hotpoints over real animation folders: the file element, extra animations played
// now or after the idle one, their end (return to idle or hold, one report), the voice's
// popup through a recording narrator, hidden hotpoints, hits on the picture's alpha, the
// displacement of offsets, and switching the idle animation.

#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "foundation/XmlFile.h"
#include "scene/Hotpoint.h"
#include "scene/SceneReports.h"

using namespace vt::test::scene;

namespace {

const char* kWaveAnf =
    R"(<Document><Animation name="wave" fps="10.000000" StartOffsetX="2" StartOffsetY="3"
  EndOffsetX="5" EndOffsetY="7" StartTop="1" EndTop="4" PopupX="-1" PopupY="-1" PopupDirection="0">
  <Size Size="3"/><Cycle frames="0" repeat="1"/><Cycle frames="2" repeat="1"/><Cycle frames="1" repeat="1"/>
</Animation></Document>)";

// Two cycles but three play positions, because the first cycle lists frames 0 and 1 and the second
// only frame 2. Start and end offsets are both (1, 1), which keeps the idle's share in the
// displacement sums easy to separate from the wave's.
const char* kIdleAnf =
    R"(<Document><Animation name="idle" fps="10.000000" StartOffsetX="1" StartOffsetY="1"
  EndOffsetX="1" EndOffsetY="1"><Size Size="2"/><Cycle frames="0 1" repeat="1"/><Cycle frames="2" repeat="1"/>
</Animation></Document>)";

// Builds each hotpoint from an XML element and from files written under the scene's temporary
// root, then drives it by hand with time steps. End-of-play reports pass through a global hook
// into the vector, so a test can check both that a report came and that it came once.
class HotpointTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteAnimation("idle", 3, kIdleAnf);
    WriteAnimation("wave", 3, kWaveAnf);
    // The hook is global and captures this fixture, so TearDown has to clear it before the fixture
    // is destroyed. Otherwise a later report would write into a dead vector.
    SetClipReportHook([this](int ctx) {
      reports.push_back(ctx);
      return 1;
    });
  }
  void TearDown() override { SetClipReportHook({}); }

  // The folder, the frame files and the .anf file share one name, which is the name that
  // idle_animation and PlayAnimation look up.
  void WriteAnimation(const std::string& name, int frames, const std::string& anf) {
    env.WriteFrames(env.root / "animations" / name, name, frames, 12, 10);
    vt::test::WriteFile(env.root / "animations" / name / (name + ".anf"), anf);
  }

  // A hotpoint read from its element and given its pictures as the location would.
  void Read(CHotpoint& hotpoint, const std::string& attributes) {
    // The helper has to return void because ASSERT_EQ returns from the enclosing function. A parse
    // failure therefore ends this helper, not the calling test.
    CXmlFile file;
    ASSERT_EQ(file.LoadFromBuffer(("<D><Hotpoint " + attributes + "/></D>").c_str(), ""), 1);
    // The element is read first because IsStatic depends on it, and that answer chooses the
    // picture folder: the location's "hotpoints" for a bitmap, the shared "animations" for an idle
    // animation.
    hotpoint.DeSerialize(&file);
    // Later calls need this folder too: SetIdleAnimation falls back to static pictures below it.
    hotpoint.SetLocationFolder((env.root / "loc").string());
    const std::string folder = hotpoint.IsStatic() ? (env.root / "loc" / "hotpoints").string()
                                                   : (env.root / "animations").string();
    hotpoint.LoadTextures(env.device.get(), true, folder);
  }

  std::string Written(CHotpoint& hotpoint) {
    CXmlFile file;
    file.Open(1, "");
    hotpoint.Serialize(&file);
    return file.ToXmlText();
  }

  // Steps as the location does: finish an ended extra, else advance.
  void Step(CHotpoint& hotpoint, int times, bool returnToIdle = true) {
    // A step that finishes an extra passes no time, so it uses up one of the steps without
    // advancing the idle. The 0.11 s step is just over the 0.1 s frame time at 10 fps, which moves
    // an animation on by one position.
    for (int i = 0; i < times; ++i)
      if (!hotpoint.FinishIfEnded(returnToIdle)) hotpoint.Update(0.11f, false);
  }

  CSceneEnv env;
  std::vector<int> reports;
};

} // namespace

TEST_F(HotpointTest, ReadsVisibilityAndPictureKind) {
  struct SCase {
    std::string attributes;
    bool visible;
    bool isStatic;
  };
  // The bitmap "key_01.png" is looked for in a folder named after it without the number, "key", so
  // the file has to be there before the rows are read.
  WritePng(env.root / "loc" / "hotpoints" / "key" / "key_01.png", SolidImage(6, 6, {1, 2, 3, 255}));
  // A missing Visible means visible, and otherwise only values above zero do: -4 reads as hidden
  // and 2 as visible.
  const SCase cases[] = {
      {R"(id="A\l\k" name="k" x="1" y="2" z="3" bitmap="key_01.png")", true, true},
      {R"(id="A\l\k" name="k" x="1" y="2" z="3" Visible="0" bitmap="key_01.png")", false, true},
      {R"(id="A\l\k" name="k" x="1" y="2" z="3" Visible="-4" idle_animation="idle")", false, false},
      {R"(id="A\l\k" name="k" x="1" y="2" z="3" Visible="2" idle_animation="idle")", true, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.attributes);
    CHotpoint hotpoint;
    Read(hotpoint, c.attributes);
    EXPECT_EQ(hotpoint.IsVisible(), c.visible);
    EXPECT_EQ(hotpoint.IsStatic(), c.isStatic);
    EXPECT_EQ(hotpoint.GetId(), "A\\l\\k");
    EXPECT_EQ(hotpoint.GetDepth(), 3);
    EXPECT_EQ(hotpoint.GetType(), SCENE_HOTPOINT);
    EXPECT_NE(hotpoint.GetCurrentTexture(), nullptr);
    // Writing normalises the flag: the row read with -4 comes out as "0" and the one with 2 as
    // "1". Only the attribute for the hotpoint's own picture kind is looked for.
    const std::string text = Written(hotpoint);
    EXPECT_NE(text.find(c.isStatic ? "bitmap=\"key_01.png\"" : "idle_animation=\"idle\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(c.visible ? "Visible=\"1\"" : "Visible=\"0\""), std::string::npos);
  }
}

TEST_F(HotpointTest, ExtraAnimationPlaysOnceThenReturnsToIdleAndReportsOnce) {
  CHotpoint hotpoint;
  Read(hotpoint, R"(id="h" name="h" x="100" y="50" z="1" idle_animation="idle")");
  // The idle's start offset (1, 1) does not displace the hotpoint when it is loaded; only a switch
  // between animations changes the offset.
  EXPECT_EQ(std::make_pair(hotpoint.GetOffsetX(), hotpoint.GetOffsetY()), std::make_pair(0, 0));
  // The third argument, 9, is the number handed to the report hook when the play ends, and the
  // last one, false, starts the play in this call instead of after the idle.
  hotpoint.PlayAnimation("wave", "", 9, 0, "", "", 1, false, false);
  // The value is the index of the extra animation being shown; -1 stands for the idle.
  EXPECT_EQ(hotpoint.GetCurrentExtra(), 0);
  // Displacement: the idle's end offset (1, 1) added, the wave's start offset (2, 3) taken off.
  EXPECT_EQ(std::make_pair(hotpoint.GetOffsetX(), hotpoint.GetOffsetY()), std::make_pair(-1, -2));
  // Two steps are about 0.22 s, less than the wave's three frames, so no report may have come yet.
  // Four more leave room for the last frame and for the step that finishes the play.
  Step(hotpoint, 2);
  EXPECT_TRUE(reports.empty());
  Step(hotpoint, 4);
  EXPECT_EQ(reports, std::vector<int>({9}));
  EXPECT_EQ(hotpoint.GetCurrentExtra(), -1);
  // Back to idle: the wave's end offset (5, 7) added, the idle's start (1, 1) taken off.
  EXPECT_EQ(std::make_pair(hotpoint.GetOffsetX(), hotpoint.GetOffsetY()), std::make_pair(3, 4));
  EXPECT_TRUE(hotpoint.IsPlaying());
  // The idle goes on through these steps, and its own progress must not send the wave's report
  // again.
  Step(hotpoint, 10);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(HotpointTest, WithoutReturnToIdleTheLastFrameHolds) {
  CHotpoint hotpoint;
  Read(hotpoint, R"(id="h" name="h" x="0" y="0" z="1" idle_animation="idle")");
  hotpoint.PlayAnimation("wave", "", 4, 0, "", "", 1, false, false);
  // Eight steps are well past the end of the three-frame wave, so the later ones run on a held
  // hotpoint. The report is still sent once, and the extra stays current at index 0.
  Step(hotpoint, 8, false);
  EXPECT_TRUE(hotpoint.IsHolding());
  EXPECT_EQ(hotpoint.GetCurrentExtra(), 0);
  EXPECT_EQ(reports, std::vector<int>({4}));
  // A hold lasts until the idle is asked for explicitly; this call ends it without another
  // animation being played.
  hotpoint.ReturnToIdle();
  EXPECT_FALSE(hotpoint.IsHolding());
  EXPECT_EQ(hotpoint.GetCurrentExtra(), -1);
}

TEST_F(HotpointTest, DeferredPlayWaitsForTheIdleAnimationToStop) {
  CHotpoint hotpoint;
  Read(hotpoint, R"(id="h" name="h" x="0" y="0" z="1" idle_animation="idle")");
  // Leaves the idle in the middle of its run of positions 0 to 2, so the deferred play has
  // something to wait for.
  hotpoint.Update(0.11f, false); // idle at position 1
  hotpoint.PlayAnimation("wave", "", 2, 0, "", "", 1, false, true);
  EXPECT_TRUE(hotpoint.IsPending());
  hotpoint.Update(0.0f, false); // dt 0: nothing, not even the pending play
  EXPECT_TRUE(hotpoint.IsPending());
  hotpoint.Update(0.11f, false); // idle at its last position, still playing
  EXPECT_EQ(hotpoint.GetCurrentExtra(), -1);
  hotpoint.Update(0.11f, false); // the idle run ends: the play starts in this update
  EXPECT_FALSE(hotpoint.IsPending());
  EXPECT_EQ(hotpoint.GetCurrentExtra(), 0);
  Step(hotpoint, 6);
  EXPECT_EQ(reports, std::vector<int>({2}));
}

TEST_F(HotpointTest, SpeechPopupComesAndGoesWithTheVoice) {
  // Neither object is passed to the hotpoint; being alive is enough for its voice and popup to
  // reach them. They are declared before it, so they are destroyed after it.
  CFakeTalks talks;
  CRecordingNarrator narrator;
  // The popup is placed in screen coordinates, so a scroll other than zero is needed to show that
  // it is subtracted.
  CGlobalPaths::GetInstance()->SetScroll(40, 0);
  CHotpoint hotpoint;
  Read(hotpoint, R"(id="h" name="h" x="100" y="50" z="1" idle_animation="idle")");
  hotpoint.PlayAnimation("wave", "Hello there", 1, 2, "hello_voice", "", 1, true, false);
  EXPECT_TRUE(narrator.says.empty());
  hotpoint.Update(0.11f, false); // first middle frame: the voice starts, and the popup with it
  ASSERT_EQ(talks.started, std::vector<std::string>({"hello_voice"}));
  EXPECT_EQ(talks.last->volume, -10000);
  // The popup is counted after a second update, which also shows that it is not said again on a
  // further frame of the same voice.
  hotpoint.Update(0.11f, false);
  ASSERT_EQ(narrator.says.size(), 1u);
  // With the numbers put in, x is 100 - 1 + 2 - 40 = 61 and y is 50 - 2 + 4 = 52. The -1 and -2
  // are the displacement from idle to wave.
  const CRecordingNarrator::SSay& say = narrator.says[0];
  EXPECT_EQ(say.text, "Hello there");
  EXPECT_EQ(say.kind, 2);
  // x + offset x + StartOffsetX - scroll; y + offset y + max(StartTop, EndTop).
  EXPECT_EQ(say.x, 100 + (1 - 2) + 2 - 40);
  EXPECT_EQ(say.y, 50 + (1 - 3) + 4);
  EXPECT_EQ(say.side, 1); // PopupDirection 0
  EXPECT_EQ(say.displayMs, 1500);
  // Ending the fake voice is the only change here. The next update notices it, removes popup 1 and
  // sets the stored id to 0, which means no popup.
  talks.last->playing = false;
  hotpoint.Update(0.11f, false);
  EXPECT_EQ(narrator.removed, std::vector<int>({1}));
  EXPECT_EQ(hotpoint.GetPopupId(), 0);

  // The narrator is shared with the first hotpoint, so the count of 1 below is that hotpoint's
  // popup and a new one would make it 2.
  CHotpoint quiet;
  Read(quiet, R"(id="q" name="q" x="0" y="0" z="1" idle_animation="idle")");
  quiet.PlayAnimation("wave", "", 1, 0, "voice", "", 1, false, false);
  Step(quiet, 4);
  EXPECT_EQ(narrator.says.size(), 1u); // no text, no popup
}

TEST_F(HotpointTest, HiddenHotpointsAreNotDrawnNorHitAndTheirPlaysEnd) {
  CHotpoint hotpoint;
  Read(hotpoint, R"(id="h" name="h" x="0" y="0" z="1" Visible="0" idle_animation="idle")");
  // The point lies inside the 12 by 10 frame, so only the hidden state can turn the hit down.
  EXPECT_FALSE(hotpoint.HitTest(3, 3));
  EXPECT_EQ(hotpoint.Draw(env.device.get(), env.sprite.get(), nullptr, 0, 0, 0xFFFFFFFF), 0);
  // A hidden hotpoint accepts the play and still reports it, so whoever waits for the report is
  // not left waiting. Two steps suffice although the wave has three frames: the play is ended, not
  // run through.
  hotpoint.PlayAnimation("wave", "", 6, 0, "", "", 1, false, false);
  hotpoint.Update(0.0f, false); // a step of no time (a fade): nothing yet
  EXPECT_FALSE(hotpoint.FinishIfEnded(true));
  Step(hotpoint, 2);
  EXPECT_EQ(reports, std::vector<int>({6}));
  // The same holds for a deferred play: the report comes within two steps, without waiting for the
  // idle's three positions to pass.
  hotpoint.PlayAnimation("wave", "", 7, 0, "", "", 1, false, true); // deferred
  Step(hotpoint, 2);
  EXPECT_EQ(reports, std::vector<int>({6, 7}));

  // Hidden and without any picture: drawing it never fails the frame.
  CHotpoint bare;
  Read(bare, R"(id="b" name="b" x="0" y="0" z="1" Visible="0" idle_animation="nothing")");
  EXPECT_EQ(bare.GetCurrentTexture(), nullptr);
  EXPECT_EQ(bare.Draw(env.device.get(), env.sprite.get(), nullptr, 0, 0, 0xFFFFFFFF), 0);
  bare.SetVisible(true); // visible but of no size: never on screen, nothing drawn
  EXPECT_EQ(bare.Draw(env.device.get(), env.sprite.get(), nullptr, 0, 0, 0xFFFFFFFF), 0);
}

TEST_F(HotpointTest, APlayWithNothingToLoadEndsAtOnce) {
  CHotpoint hotpoint;
  Read(hotpoint, R"(id="h" name="h" x="0" y="0" z="1" idle_animation="idle")");
  vt::test::LogCapture log;
  // The report arrives inside this call, with no update in between, and the idle's picture stays
  // current.
  hotpoint.PlayAnimation("missing", "", 3, 0, "", "", 1, false, false);
  EXPECT_EQ(reports, std::vector<int>({3}));
  EXPECT_EQ(hotpoint.GetCurrentExtra(), -1);
  EXPECT_TRUE(log.Contains("missing"));
  EXPECT_NE(hotpoint.GetCurrentTexture(), nullptr);

  // With "default" present, the missing animation is replaced by it.
  WriteAnimation(
      "default", 2,
      "<D><Animation name=\"default\"><Size Size=\"2\"/><Cycle frames=\"0\"/><Cycle frames=\"1\"/></Animation></D>");
  // This is the same request as before, and only the "default" folder written in between changes
  // its outcome. The extra now exists and carries the name of the replacement, not the requested
  // one.
  hotpoint.PlayAnimation("missing", "", 4, 0, "", "", 1, false, false);
  EXPECT_EQ(hotpoint.GetCurrentExtra(), 0);
  EXPECT_EQ(hotpoint.GetCurrentAnimation()->GetBaseName(), "default");
}

TEST_F(HotpointTest, HitsFollowThePicturesAlpha) {
  SImageRGBA frame = SolidImage(10, 8, {200, 0, 0, 255});
  // Clears a 2 by 2 hole in the 10 by 8 picture. With the hotpoint at (50, 60) it covers x 54 to
  // 55 and y 62 to 63.
  FillRect(frame, 4, 2, 2, 2, {0, 0, 0, 0});
  WritePng(env.root / "loc" / "hotpoints" / "box" / "box_01.png", frame);
  CHotpoint hotpoint;
  Read(hotpoint, R"(id="h" name="h" x="50" y="60" z="1" bitmap="box_01.png")");
  // The far edges are exclusive: x runs from 50 to 59 and y from 60 to 67, so (59, 67) hits while
  // (60, 67) and (59, 68) miss. The last two rows of the table are a clear pixel of the hole and
  // the opaque one just right of it.
  struct SCase {
    int x, y;
    bool hit;
  };
  for (SCase c :
       {SCase{50, 60, true}, SCase{59, 67, true}, SCase{60, 67, false}, SCase{59, 68, false},
        SCase{49, 60, false}, SCase{54, 62, false}, SCase{56, 62, true}}) {
    EXPECT_EQ(hotpoint.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  }
  // The offset shifts the hit area along with the picture, to x 150 to 159, while the position
  // stays at 50.
  hotpoint.SetOffset(100, 0);
  EXPECT_FALSE(hotpoint.HitTest(50, 60));
  EXPECT_TRUE(hotpoint.HitTest(150, 60));
}

TEST_F(HotpointTest, SwitchingTheIdleAnimationFindsNamedAnimationsOrStaticPictures) {
  WritePng(env.root / "loc" / "hotpoints" / "lamp" / "lamp_01.png",
           SolidImage(5, 5, {9, 9, 9, 255}));
  CHotpoint hotpoint;
  Read(hotpoint, R"(id="h" name="h" x="0" y="0" z="1" idle_animation="idle")");
  // An animation of that name is tried first, and the switch displaces the hotpoint by the same
  // rule as an extra animation does.
  EXPECT_EQ(hotpoint.SetIdleAnimation("wave"), 0);
  EXPECT_EQ(hotpoint.GetIdleAnimation().GetBaseName(), "wave");
  EXPECT_TRUE(hotpoint.IsPlaying());
  // idle end (1, 1) added, wave start (2, 3) taken off.
  EXPECT_EQ(std::make_pair(hotpoint.GetOffsetX(), hotpoint.GetOffsetY()), std::make_pair(-1, -2));
  // No animation of that name: the static picture of the location's own "hotpoints" folder.
  EXPECT_EQ(hotpoint.SetIdleAnimation("lamp"), 0);
  EXPECT_TRUE(hotpoint.IsStatic());
  EXPECT_FALSE(hotpoint.IsPlaying());
  // The width of 5 comes from the lamp picture; the animation frames are 12 wide, so the old
  // picture is no longer the current one.
  EXPECT_EQ(hotpoint.GetWidth(), 5);
  vt::test::LogCapture log;
  // With neither an animation nor a static picture of that name, the result is negative and the
  // failure is logged.
  EXPECT_LT(hotpoint.SetIdleAnimation("ghost"), 0);
  EXPECT_TRUE(log.Contains("Can't load static hotpoint ghost"));
}

TEST_F(HotpointTest, EditorLoadsInARowFormTheirOwnPaths) {
  const stdfs::path folder = env.root / "edit";
  env.WriteFrames(folder / "one", "one", 3);
  vt::test::WriteFile(
      folder / "one" / "one.anf",
      "<D><Animation name=\"one\"><Size Size=\"2\"/><Cycle frames=\"0 1\"/><Cycle frames=\"2\"/></Animation></D>");
  // One frame and no .anf file: this folder is loaded as a static picture.
  env.WriteFrames(folder / "two", "two", 1);
  // Separate hotpoints are loaded in turn from one base folder. The third repeats the first after
  // a load of another kind, so a path left over from an earlier load would show up here.
  CHotpoint first, second, third;
  EXPECT_EQ(first.Load(folder.string(), "one", env.device.get(), 5, SCENE_HOTPOINT, 1, 2), 0);
  // The play length counts the frames listed in the cycles, 2 + 1 = 3, not the two cycles given by
  // Size.
  EXPECT_EQ(first.GetIdleAnimation().GetPlayLength(), 3);
  EXPECT_EQ(second.Load(folder.string(), "two", env.device.get(), 5, SCENE_HOTPOINT, 1, 2), 0);
  EXPECT_TRUE(second.IsStatic());
  EXPECT_EQ(third.Load(folder.string(), "one", env.device.get(), 5, SCENE_HOTPOINT, 1, 2), 0);
  EXPECT_EQ(third.GetIdleAnimation().GetPlayLength(), 3);
}

TEST_F(HotpointTest, OnScreenOnlyInsideTheVisibleBand) {
  CHotpoint hotpoint;
  Read(hotpoint, R"(id="h" name="h" x="0" y="0" z="1" idle_animation="idle")"); // 12 wide
  // The position, the offset and the scroll act together: 700 + 100 is 800, just past the right
  // edge. On the left, x 89 with scroll 100 puts the last column at screen x 0, which does not
  // count yet; x 90 brings it to 1, which does.
  struct SCase {
    int x, offset, scroll;
    bool onScreen;
  };
  for (SCase c : {SCase{800, 0, 0, false}, SCase{799, 0, 0, true}, SCase{700, 100, 0, false},
                  SCase{89, 0, 100, false}, SCase{90, 0, 100, true}, SCase{0, 90, 100, true}}) {
    // Move is relative, so the current x is taken off to land on the row's value, while SetOffset
    // replaces the offset of the previous row.
    hotpoint.Move(c.x - hotpoint.GetX(), 0);
    hotpoint.SetOffset(c.offset, 0);
    CGlobalPaths::GetInstance()->SetScroll(c.scroll, 0);
    EXPECT_EQ(hotpoint.IsOnScreen(), c.onScreen) << c.x << " " << c.offset << " " << c.scroll;
    if (!c.onScreen)
      EXPECT_EQ(hotpoint.Draw(env.device.get(), nullptr, nullptr, c.scroll, 0, 0xFFFFFFFF), 0);
  }
}

TEST_F(HotpointTest, AnIdleAnimationWithFootPointsTakesItsOffsetsOnceItsFramesAreThere) {
  // The second Size opens a list of three points, one per frame, and the cycles play frames 1 and
  // 2 only. No offset attributes are given, so the offsets have to come from the points.
  WriteAnimation("stand", 3,
                 R"(<Document><Animation name="stand"><Size Size="2"/><Cycle frames="1" repeat="1"/>
    <Cycle frames="2" repeat="1"/><Size Size="3"/><Point X="1" Y="2"/><Point X="4" Y="9"/><Point X="6" Y="8"/>
    </Animation></Document>)");
  CHotpoint hotpoint;
  Read(hotpoint, R"(id="h" name="h" x="0" y="0" z="1" idle_animation="stand")");
  // The start offset is the point of the first frame played, frame 1 at (4, 9), and the end offset
  // that of the last, frame 2 at (6, 8). The point (1, 2) of frame 0 is not used, because no cycle
  // shows that frame.
  CAnimation& idle = hotpoint.GetIdleAnimation();
  EXPECT_EQ(
      std::vector<int>({idle.StartOffsetX, idle.StartOffsetY, idle.EndOffsetX, idle.EndOffsetY}),
      std::vector<int>({4, 9, 6, 8}));
  EXPECT_EQ(hotpoint.GetStartOffsetX(), 4);
  EXPECT_EQ(idle.GetCurrentFrame(), 1); // position 0 shows its own frame
}
