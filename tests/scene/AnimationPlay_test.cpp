// Animation frames found in real folders and decoded by the real device, and playback: the
// time accumulator, the end of a run, the talk sound holding the middle phases, the skipping
// clip, and the decoded-frame cache.

#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "logic/Game.h"
#include "platform/gfx/DeviceTexture.h"
#include "scene/Animation.h"
#include "scene/FrameCache.h"

using namespace vt::test::scene;

namespace {

// Writes small numbered PNG frames to disk, loads them through a real device, gives them cycles
// from XML text, and then steps playback by hand with chosen time slices. Each file's red channel
// carries its number plus one, so a test can compare the frame number playback reports with the
// picture really decoded. Loading comes before reading the text, and the cycles are then played
// over the loaded frames. The frame cache and the game object are shared by all tests in the
// process, so tests that change the budget or the skip state set them back before they end.
class AnimationPlay : public ::testing::Test {
protected:
  std::string Folder(const std::string& name) { return (env.root / "animations" / name).string(); }

  // An animation "a" with count frames and the cycles given as text.
  CAnimation Make(int frames, const std::string& cycles, float fps = 12.0f) {
    // Writes to the same folder "a" on every call, so two animations made in one test draw on the
    // same files.
    env.WriteFrames(env.root / "animations" / "a", "a", frames);
    CAnimation a;
    EXPECT_EQ(a.LoadFramesFrom(Folder("a"), "a", "png", 0, env.device.get(), EFrameMode::HoldBytes),
              0);
    // The rate goes through std::to_string, so 12 is written as 12.000000 and the reader gets a
    // decimal value.
    const std::string text = "<D><Animation name=\"a\" fps=\"" + std::to_string(fps) + "\">" +
                             cycles + "</Animation></D>";
    a.ReadFromText(text.c_str(), "a.anf");
    return a;
  }

  // The red channel of the current frame's picture tells which frame file it is.
  int ShownFile(CAnimation& a) {
    // No texture gives -1. The colour starts at 0, so a pixel that could not be read gives 0 - 1 =
    // -1 too, while the first file has red 1 and gives 0.
    CDeviceTexture* texture = a.GetCurrentTexture();
    if (texture == nullptr) return -1;
    ArgbColor c = 0;
    texture->PixelAt(0, 0, c);
    return ArgbRed(c) - 1;
  }

  CSceneEnv env;
};

} // namespace

TEST_F(AnimationPlay, FindsNumberedFramesIgnoringCase) {
  env.WriteFrames(env.root / "animations" / "a", "a", 12);
  CAnimation a;
  EXPECT_EQ(a.LoadFramesFrom(Folder("a"), "a", "png", 0, env.device.get(), EFrameMode::Lazy), 0);
  EXPECT_EQ(a.GetFrameCount(), 12);
  // The index counts from zero and the file number from one, padded to two digits and growing when
  // needed: 9 gives 10, 99 gives 100.
  EXPECT_EQ(CAnimation::FrameFileName("a", 9), "a_10.png");
  EXPECT_EQ(CAnimation::FrameFileName("walk", 99), "walk_100.png");
  // The number after the extension is how many frames are expected. 12 of 12 loads, 13 fails, and
  // once the last file is gone 12 fails as well. The first load passed 0 and took what it found.
  EXPECT_EQ(a.LoadFramesFrom(Folder("a"), "a", "png", 12, env.device.get(), EFrameMode::Lazy), 0);
  EXPECT_LT(a.LoadFramesFrom(Folder("a"), "a", "png", 13, env.device.get(), EFrameMode::Lazy), 0);
  stdfs::remove(env.root / "animations" / "a" / "a_12.png");
  EXPECT_LT(a.LoadFramesFrom(Folder("a"), "a", "png", 12, env.device.get(), EFrameMode::Lazy), 0);

  // The file is B_01.PNG while the load asks for "b" and "png", so both the name and the extension
  // must match without regard to case.
  WritePng(env.root / "animations" / "b" / "B_01.PNG", SolidImage(4, 4, {10, 0, 0, 255}));
  CAnimation b;
  EXPECT_EQ(b.LoadFramesFrom(Folder("b"), "b", "png", 0, env.device.get(), EFrameMode::CreateNow),
            0);
  EXPECT_EQ(b.GetFrameCount(), 1);
  EXPECT_EQ(b.GetWidth(), 4);
}

TEST_F(AnimationPlay, EmptyFoldersAndNonPicturesShowNothing) {
  stdfs::create_directories(env.root / "animations" / "empty");
  CAnimation a;
  EXPECT_LT(
      a.LoadFramesFrom(Folder("empty"), "empty", "png", 0, env.device.get(), EFrameMode::Lazy), 0);
  EXPECT_LT(
      a.LoadFramesFrom(Folder("missing"), "missing", "png", 0, env.device.get(), EFrameMode::Lazy),
      0);
  EXPECT_EQ(a.GetCurrentTexture(), nullptr);

  // Holding the bytes succeeds because nothing is decoded yet; the fault shows later as a null
  // texture and a width of 0. Creating the textures at once has to decode, so the same folder then
  // fails to load.
  vt::test::WriteFile(env.root / "animations" / "text" / "text_01.png", "this is not a picture");
  CAnimation t;
  ASSERT_EQ(
      t.LoadFramesFrom(Folder("text"), "text", "png", 0, env.device.get(), EFrameMode::HoldBytes),
      0);
  t.ReadFromText(
      "<D><Animation name=\"text\"><Size Size=\"2\"/><Cycle frames=\"0\"/><Cycle frames=\"0\"/></Animation></D>",
      "t");
  EXPECT_EQ(t.GetCurrentTexture(), nullptr);
  EXPECT_EQ(t.GetWidth(), 0);
  CAnimation c;
  EXPECT_LT(
      c.LoadFramesFrom(Folder("text"), "text", "png", 0, env.device.get(), EFrameMode::CreateNow),
      0);
}

TEST_F(AnimationPlay, FrameSizeComesFromFrameZeroAndPhasesBeyondTheFramesShowNothing) {
  // The two frames differ in size, 8 x 6 and 20 x 30, so the reported width reveals which one it
  // was taken from.
  env.WriteFrames(env.root / "animations" / "s", "s", 1, 8, 6);
  WritePng(env.root / "animations" / "s" / "s_02.png", SolidImage(20, 30, {20, 0, 0, 255}));
  CAnimation a;
  ASSERT_EQ(a.LoadFramesFrom(Folder("s"), "s", "png", 0, env.device.get(), EFrameMode::Lazy), 0);
  a.ReadFromText(
      "<D><Animation name=\"s\"><Size Size=\"2\"/><Cycle frames=\"1 0 7\"/><Cycle frames=\"1\"/></Animation></D>",
      "s");
  EXPECT_EQ(a.GetCurrentFrame(), 1);
  EXPECT_EQ(a.GetWidth(), 20); // the first frame created, while frame 0 has none
  a.NextFrame(false);
  // Asking for the texture creates frame 0, and from then on the width is 8 instead of 20.
  ASSERT_NE(a.GetCurrentTexture(), nullptr);
  EXPECT_EQ(a.GetWidth(), 8);
  EXPECT_EQ(a.GetFrameHeight(), 6);
  a.NextFrame(false); // frame 7 does not exist
  EXPECT_EQ(a.GetCurrentFrame(), 7);
  EXPECT_EQ(a.GetCurrentTexture(), nullptr);
  EXPECT_EQ(a.ReleaseTextures(), 0);
  EXPECT_EQ(a.GetFrameWidthField(), 0);
}

TEST_F(AnimationPlay, AccumulatorAdvancesAtMostOneFramePerCall) {
  CAnimation a = Make(6, "<Size Size=\"2\"/><Cycle frames=\"0 1 2 3 4\"/><Cycle frames=\"5\"/>");
  bool playing = true;
  // At 12 frames a second a frame lasts about 0.083 s, so the first 0.05 s is not enough and is
  // carried over to the next call.
  a.Advance(0.05f, playing, false, 0, 0, false);
  EXPECT_EQ(a.GetPosition(), 0);
  a.Advance(0.05f, playing, false, 0, 0, false); // 0.1 > 1/12
  EXPECT_EQ(a.GetPosition(), 1);
  a.Advance(1.0f, playing, false, 0, 0, false); // one frame, the rest stays
  EXPECT_EQ(a.GetPosition(), 2);
  // A step of zero still advances, because more than 0.9 s is left from the call before.
  a.Advance(0.0f, playing, false, 0, 0, false);
  EXPECT_EQ(a.GetPosition(), 3);
  // A negative step moves the position neither way, even with time still left over.
  a.Advance(-1.0f, playing, false, 0, 0, false);
  EXPECT_EQ(a.GetPosition(), 3);

  // At 4 frames a second the frame time is 0.25, which a float holds exactly, so the test meets
  // true equality and no rounding.
  CAnimation exact =
      Make(6, "<Size Size=\"2\"/><Cycle frames=\"0 1\"/><Cycle frames=\"2\"/>", 4.0f);
  bool on = true;
  exact.Advance(0.25f, on, false, 0, 0, false); // equal to the frame time: no advance
  EXPECT_EQ(exact.GetPosition(), 0);
}

TEST_F(AnimationPlay, RunWithoutLoopStopsOnTheLastFrame) {
  CAnimation a = Make(3, "<Size Size=\"2\"/><Cycle frames=\"0 1\"/><Cycle frames=\"2\"/>", 10.0f);
  bool playing = true;
  // Each 0.2 s step exceeds the 0.1 s frame time, so two calls reach position 2. The later calls
  // must clear the playing flag and leave the position there.
  for (int i = 0; i < 10; ++i) a.Advance(0.2f, playing, false, 0, 0, false);
  EXPECT_FALSE(playing);
  EXPECT_EQ(a.GetPosition(), 2);
  EXPECT_EQ(ShownFile(a), 2);
  bool looping = true;
  CAnimation b = Make(3, "<Size Size=\"2\"/><Cycle frames=\"0 1\"/><Cycle frames=\"2\"/>", 10.0f);
  std::vector<int> seen;
  for (int i = 0; i < 7; ++i) {
    b.Advance(0.2f, looping, true, 0, 0, false);
    seen.push_back(b.GetCurrentFrame());
  }
  EXPECT_TRUE(looping);
  // With looping on, the step after frame 2 goes back to frame 0 and the flag stays set.
  EXPECT_EQ(seen, std::vector<int>({1, 2, 0, 1, 2, 0, 1}));
}

TEST_F(AnimationPlay, ZeroFpsNeverAdvances) {
  // A rate of zero has no usable frame time. Looping is on, so the end of the run cannot be what
  // holds the position.
  CAnimation a = Make(3, "<Size Size=\"2\"/><Cycle frames=\"0 1\"/><Cycle frames=\"2\"/>", 0.0f);
  bool playing = true;
  for (int i = 0; i < 5; ++i) a.Advance(1.0f, playing, true, 0, 0, false);
  EXPECT_EQ(a.GetPosition(), 0);
}

TEST_F(AnimationPlay, TalkSoundHoldsTheMiddlePhases) {
  CFakeTalks talks;
  // The text lists the phases as start, end, middle, but they play as start, middle, end: 0 1,
  // then 2 3, then 4.
  const std::string cycles =
      "<Size Size=\"3\"/><Cycle frames=\"0 1\"/><Cycle frames=\"4\"/><Cycle frames=\"2 3\"/>";
  CAnimation a = Make(5, cycles, 10.0f);
  a.SetName("hello");
  bool playing = true;
  // The frame before any step is recorded first, so seven steps give eight entries.
  std::vector<int> seen{a.GetCurrentFrame()};
  for (int i = 0; i < 7; ++i) {
    a.Advance(0.11f, playing, false, 1, 0, true);
    seen.push_back(a.GetCurrentFrame());
  }
  EXPECT_EQ(seen, std::vector<int>({0, 1, 2, 3, 2, 3, 2, 3}));
  // The middle phase comes round several times, yet the talk is started once, under the
  // animation's name.
  ASSERT_EQ(talks.started, std::vector<std::string>({"hello"}));
  EXPECT_EQ(talks.last->volume, -10000); // muted
  EXPECT_TRUE(a.IsSoundPlaying());
  EXPECT_EQ(a.GetSoundLength(), 1500);
  // Ending the fake talk releases the middle: the next step goes from frame 3 to the end phase
  // instead of back to 2.
  talks.last->playing = false;
  a.Advance(0.11f, playing, false, 1, 0, false);
  EXPECT_EQ(a.GetCurrentFrame(), 4); // the end phase follows the sound
  a.Advance(0.11f, playing, false, 1, 0, false);
  EXPECT_FALSE(playing);
}

TEST_F(AnimationPlay, NoTalkWhileSkippingOrWithTwoPhases) {
  CFakeTalks talks;
  const std::string cycles =
      "<Size Size=\"3\"/><Cycle frames=\"0 1\"/><Cycle frames=\"4\"/><Cycle frames=\"2 3\"/>";
  CAnimation a = Make(5, cycles, 10.0f);
  a.SetName("hello");
  // Skipping is a state of the shared game object, so it is stopped again below; otherwise it
  // would carry over into later tests.
  CGame::GetInstance()->RequestSkip();
  bool playing = true;
  std::vector<int> seen{a.GetCurrentFrame()};
  for (int i = 0; i < 6; ++i) {
    a.Advance(0.11f, playing, false, 1, 0, false);
    seen.push_back(a.GetCurrentFrame());
  }
  CGame::GetInstance()->StopSkipping();
  // The middle is passed through once, then the run stops on frame 4 as it would with no talk.
  EXPECT_EQ(seen, std::vector<int>({0, 1, 2, 3, 4, 4, 4}));
  EXPECT_TRUE(talks.started.empty());

  // With two phases there is no middle to hold, so no talk starts even though one is asked for and
  // the run loops.
  CAnimation two = Make(5, "<Size Size=\"2\"/><Cycle frames=\"0 1\"/><Cycle frames=\"4\"/>", 10.0f);
  two.SetName("hello");
  bool on = true;
  for (int i = 0; i < 6; ++i) two.Advance(0.11f, on, true, 1, 0, false);
  EXPECT_TRUE(talks.started.empty());
}

TEST_F(AnimationPlay, HoldMiddleRepeatsTheMiddleWithoutSound) {
  CFakeTalks talks;
  CAnimation a = Make(
      5, "<Size Size=\"3\"/><Cycle frames=\"0\"/><Cycle frames=\"4\"/><Cycle frames=\"1 2 3\"/>",
      10.0f);
  a.SetName("step");
  // Skips the single start frame and stands on frame 1, which is why the first step below shows
  // frame 2.
  EXPECT_EQ(a.SkipStart(), 1);
  bool playing = true;
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    a.Advance(0.11f, playing, false, 0, 1, false);
    seen.push_back(a.GetCurrentFrame());
  }
  EXPECT_EQ(seen, std::vector<int>({2, 3, 1, 2, 3, 1}));
  EXPECT_TRUE(talks.started.empty());
  // Jumps straight out of the held middle, which would otherwise repeat for as long as the hold is
  // passed.
  a.SkipToEnd();
  EXPECT_EQ(a.GetCurrentFrame(), 4);
}

TEST_F(AnimationPlay, FrameCacheDecodesEachFrameOnce) {
  std::string frames;
  for (int i = 0; i < 30; ++i) frames += (i ? " " : "") + std::to_string(i);
  // The second phase is empty and adds no frames, so a loop is exactly frames 0 to 29.
  CAnimation a =
      Make(30, "<Size Size=\"2\"/><Cycle frames=\"" + frames + "\"/><Cycle frames=\"\"/>", 30.0f);
  CFrameCache::Instance().ResetStats();
  bool playing = true;
  for (int i = 0; i < 300; ++i) { // ten seconds at 30 frames a second: ten loops
    // A step of 1/29 s is a little longer than the 1/30 s frame time, so each call advances one
    // frame; a step equal to the frame time would not.
    a.Advance(1.0f / 29.0f, playing, true, 0, 0, false);
    ASSERT_EQ(ShownFile(a), a.GetCurrentFrame());
  }
  EXPECT_EQ(CFrameCache::Instance().Stats().decodes, 30);

  // A budget smaller than the animation: frames are decoded again, still right.
  CFrameCache::Instance().SetBudget(8 * 6 * 4 * 5);
  // The budget holds five pictures of 8 x 6 pixels at 4 bytes each, 960 bytes. Sixty steps go
  // round the thirty frames twice, so by the second round early frames have been dropped and are
  // decoded again.
  CFrameCache::Instance().ResetStats();
  for (int i = 0; i < 60; ++i) {
    a.Advance(1.0f / 29.0f, playing, true, 0, 0, false);
    ASSERT_EQ(ShownFile(a), a.GetCurrentFrame());
  }
  EXPECT_LE(CFrameCache::Instance().BytesUsed(), size_t(8 * 6 * 4 * 5));
  EXPECT_GT(CFrameCache::Instance().Stats().decodes, 30);
  // The cache outlives this test, so a large budget is set again for the tests that follow.
  CFrameCache::Instance().SetBudget(size_t(192) * 1024 * 1024);
}

// A frame that does not decode (here a picture whose chunk declares 1.6 GB) is tried once
// and reported once, however often a looping animation comes back to it; the good frames keep
// playing. Both ways of holding frames: bytes read up front and files read when shown.
TEST_F(AnimationPlay, BrokenFrameIsDecodedAndReportedOnce) {
  // The PNG signature takes 8 bytes and the header chunk 25, so 33 bytes keep both and cut off the
  // rest.
  std::string bomb = vt::test::PngDeclaring(8, 8).substr(0, 33); // signature and header
  // The length of 13 is passed because the bytes contain zeros, at which a plain C string would
  // end.
  bomb += std::string("\x5f\x5e\x10\x00sPLTpal\0\x08", 13);
  for (EFrameMode mode : {EFrameMode::HoldBytes, EFrameMode::Lazy}) {
    // Failures are remembered in the shared cache, so it is cleared for each mode to make both
    // count from nothing.
    CFrameCache::Instance().Clear();
    const std::string name = mode == EFrameMode::Lazy ? "lazy" : "held";
    env.WriteFrames(env.root / "animations" / name, name, 3);
    vt::test::WriteFile(env.root / "animations" / name / (name + "_02.png"), bomb);
    CAnimation a;
    ASSERT_EQ(a.LoadFramesFrom(Folder(name), name.c_str(), "png", 0, env.device.get(), mode), 0);
    a.ReadFromText(("<D><Animation name=\"" + name +
                    "\" fps=\"30\"><Size Size=\"2\"/><Cycle frames=\"0 1 2\"/>"
                    "<Cycle frames=\"\"/></Animation></D>")
                       .c_str(),
                   "a.anf");
    vt::test::LogCapture log;
    CFrameCache::Instance().ResetStats();
    bool playing = true;
    int shownBroken = 0;
    for (int i = 0; i < 90; ++i) { // thirty loops
      a.Advance(1.0f / 29.0f, playing, true, 0, 0, false);
      // Frame 1 is the file ending in _02. Ninety steps over three frames come to it about thirty
      // times, and each time it must show nothing.
      if (a.GetCurrentFrame() == 1) {
        ++shownBroken;
        EXPECT_EQ(a.GetCurrentTexture(), nullptr) << name;
      } else {
        EXPECT_EQ(ShownFile(a), a.GetCurrentFrame()) << name;
      }
    }
    EXPECT_GE(shownBroken, 20) << name;
    EXPECT_EQ(CFrameCache::Instance().Stats().failures, 1) << name;
    // The two good frames count as decodes; the broken one counts as a failure only.
    EXPECT_EQ(CFrameCache::Instance().Stats().decodes, 2) << name;
    int reports = 0;
    for (const SLogRecord& record : log.Records())
      reports += record.message.find(name + "_02.png") != std::string::npos &&
                 record.priority >= WARN_LOG_LEVEL;
    EXPECT_EQ(reports, 1) << name;
    EXPECT_EQ(CFrameCache::Instance().FailedCount(), 1u) << name;
  }
  // A cleared cache (a new location) tries the frame again.
  CFrameCache::Instance().Clear();
  EXPECT_EQ(CFrameCache::Instance().FailedCount(), 0u);
}

TEST_F(AnimationPlay, DefaultAnimationLoadsFromTheDataRoot) {
  env.WriteFrames(env.root / "animations" / "default", "default", 2);
  vt::test::WriteFile(
      env.root / "animations" / "default" / "default.anf",
      "<Document><Animation name=\"default\"><Size Size=\"2\"/><Cycle frames=\"0\"/><Cycle frames=\"1\"/></Animation></Document>");
  CAnimation a;
  // Only the device is passed: the folder, the frames and the cycles are found under the data root
  // by the name "default".
  EXPECT_EQ(a.LoadDefault(env.device.get()), 0);
  EXPECT_EQ(a.GetPlayLength(), 2);
  EXPECT_EQ(ShownFile(a), 0);
}

TEST_F(AnimationPlay, MeasuresTheOpaqueArea) {
  SImageRGBA frame = SolidImage(20, 30, {0, 0, 0, 0});
  FillRect(frame, 4, 5, 9, 20, {255, 255, 255, 255}); // columns 4..12, rows 5..24
  WritePng(env.root / "animations" / "m" / "m_01.png", frame);
  WritePng(env.root / "animations" / "m" / "m_02.png", SolidImage(20, 30, {0, 0, 0, 0}));
  CAnimation a;
  ASSERT_EQ(a.LoadFramesFrom(Folder("m"), "m", "png", 0, env.device.get(), EFrameMode::Lazy), 0);
  a.ReadFromText(
      "<D><Animation name=\"m\"><Size Size=\"2\"/><Cycle frames=\"0\"/><Cycle frames=\"1\"/></Animation></D>",
      "m");
  a.CalcStartOffsets();
  // The offsets are the middle column, (4 + 12) / 2 = 8, and the lowest opaque row, 24; the top is
  // the first opaque row, 5.
  EXPECT_EQ(std::vector<int>({a.StartOffsetX, a.StartOffsetY, a.StartTop}),
            std::vector<int>({8, 24, 5}));
  // A value other than zero is put in first, so the 0 afterwards proves that an empty frame resets
  // the offset.
  a.EndOffsetX = 9;
  a.CalcEndOffsets(); // frame 1 is empty
  EXPECT_EQ(a.EndOffsetX, 0);
  a.CalcFramePoints();
  // Each frame gets its own point, and a fully transparent one gets (0, 0), so the list stays in
  // step with the frame numbers.
  ASSERT_EQ(a.Points().size(), 2u);
  EXPECT_EQ(a.Points()[0], CSerializablePoint(8, 24));
  EXPECT_EQ(a.Points()[1], CSerializablePoint(0, 0));
}
