// The animation model and its ".anf" file: derived lengths, setters, reading with its
// defaults, bad files, and files that write back to the same text.

#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "foundation/XmlFile.h"
#include "scene/Animation.h"

using namespace vt::test::scene;

namespace {

// The source name serves as the file name in log messages, which the bad file cases search for.
// The result of reading goes unchecked, so text that cannot be read also yields an animation to
// inspect. No frame images are listed at this point, only the model is filled.
CAnimation FromText(const std::string& text, const std::string& source = "test.anf") {
  CAnimation animation;
  animation.ReadFromText(text.c_str(), source);
  return animation;
}

// The text comes straight from the CXmlFile object, so two animations can be compared as strings
// without touching the disk. This stands in for a field by field comparison in the round trip
// tests.
std::string WriteText(CAnimation& animation) {
  CXmlFile file;
  file.Open(1, "");
  animation.Serialize(&file);
  return file.ToXmlText();
}

// The frame numbers a run from position 0 to the end visits.
std::vector<int> Sequence(CAnimation& a) {
  std::vector<int> frames;
  for (int p = 0; p < a.GetPlayLength(); ++p) {
    // Setting the position does not by itself give the frame, so SelectFrame has to run before
    // GetCurrentFrame is read. The animation is left at its last position afterwards.
    a.SetPosition(p);
    a.SelectFrame();
    frames.push_back(a.GetCurrentFrame());
  }
  return frames;
}

// The cycles are stored as start, end, then middles, which is not the order they play in. Here the
// start is 0 1, the end is 5, and the one middle is 2 3 played twice.
const char* kThreePhases =
    R"(<Document><Animation name="wave" fps="8.000000" StartOffsetX="3" StartOffsetY="4"
  EndOffsetX="5" EndOffsetY="6" StartTop="1" EndTop="2" PopupX="7" PopupY="8" PopupDirection="1">
  <Size Size="3"/><Cycle frames="0 1" repeat="1"/><Cycle frames="5" repeat="1"/><Cycle frames="2 3" repeat="2"/>
</Animation></Document>)";

} // namespace

TEST(AnimationFile, ReadsEveryAttributeAndThePhases) {
  CAnimation a = FromText(kThreePhases);
  EXPECT_EQ(a.GetBaseName(), "wave");
  EXPECT_FLOAT_EQ(a.GetFps(), 8.0f);
  EXPECT_EQ(std::vector<int>({a.StartOffsetX, a.StartOffsetY, a.EndOffsetX, a.EndOffsetY,
                              a.StartTop, a.EndTop, a.PopupX, a.PopupY, a.PopupDirection}),
            std::vector<int>({3, 4, 5, 6, 1, 2, 7, 8, 1}));
  // Start 2 frames, middle 2 x 2 = 4, end 1: seven positions. The end cycle therefore begins at
  // position 2 + 4 = 6.
  EXPECT_EQ(a.GetPlayLength(), 7);
  EXPECT_EQ(a.GetEndCycleStart(), 6);
  EXPECT_EQ(a.GetMiddleCycleCount(), 1);
  EXPECT_EQ(a.GetFirstFrame(), 0);
  // The last frame belongs to the end cycle, although the middle cycle with frame 3 is written
  // after it in the file.
  EXPECT_EQ(a.GetLastFrame(), 5);
}

TEST(AnimationFile, PlayOrderIsStartMiddlesEnd) {
  CAnimation a = FromText(kThreePhases);
  // SelectFrame needs listed frames; give the animation some through a folder.
  CSceneEnv env(false);
  // Six files give frames 0 to 5, just enough for the end cycle's frame 5.
  env.WriteFrames(env.root / "wave", "wave", 6);
  ASSERT_EQ(
      a.LoadFramesFrom((env.root / "wave").string(), "wave", "png", 0, nullptr, EFrameMode::Lazy),
      0);
  // Listing the frames after reading the text has kept the cycles.
  EXPECT_EQ(Sequence(a), std::vector<int>({0, 1, 2, 3, 2, 3, 5}));
}

TEST(AnimationFile, MissingAttributesTakeTheirDefaults) {
  CAnimation a =
      FromText(R"(<X><Animation name="n"><Size Size="1"/><Cycle frames="0"/></Animation></X>)");
  EXPECT_FLOAT_EQ(a.GetFps(), 12.0f);
  EXPECT_EQ(a.PopupX, -1);
  EXPECT_EQ(a.PopupY, -1);
  EXPECT_EQ(a.PopupDirection, 2);
  // A file may hold a single cycle, while SetCycleCount makes at least a start and an end. The
  // assertion also guards the dereference below, since GetCycle returns null for an index that
  // does not exist.
  ASSERT_EQ(a.GetCycleCount(), 1);
  EXPECT_EQ(a.GetCycle(0)->repeat, 1); // a Cycle without "repeat" plays once
  // The source name is not used as a substitute for a missing name attribute.
  CAnimation unnamed = FromText(R"(<X><Animation fps="3"/></X>)");
  EXPECT_EQ(unnamed.GetBaseName(), "");
}

TEST(AnimationFile, PopupDirectionIsKeptAsReadButClampedBySetter) {
  CAnimation a = FromText(R"(<D><Animation name="n" PopupDirection="7"/></D>)");
  EXPECT_EQ(a.PopupDirection, 7);
  a.SetPopupDirection(7);
  EXPECT_EQ(a.PopupDirection, 2);
  a.SetPopupDirection(0);
  EXPECT_EQ(a.PopupDirection, 0);
}

TEST(AnimationFile, SettersFollowTheirRules) {
  CAnimation a;
  // The argument and the result count only middle cycles; the start and the end come on top, so 0
  // middles still make 2 cycles.
  EXPECT_EQ(a.SetCycleCount(0), 0);
  ASSERT_EQ(a.GetCycleCount(), 2);
  EXPECT_EQ(a.GetCycle(1)->repeat, 1);
  EXPECT_EQ(a.GetPlayLength(), 0);
  EXPECT_EQ(a.SetCycleCount(3), 3);
  // A refused count returns the one still in force: after 3, both 6 and -1 leave 3 middles, hence
  // 5 cycles in total.
  EXPECT_EQ(a.SetCycleCount(6), 3);
  EXPECT_EQ(a.SetCycleCount(-1), 3);
  EXPECT_EQ(a.GetCycleCount(), 5);
  a.AddCycleFrame(9, 1); // out of range: ignored
  a.AddCycleFrame(2, 4);
  EXPECT_EQ(a.GetCycle(2)->frames, std::vector<int>({4}));
  EXPECT_EQ(a.GetCycle(9), nullptr);
  struct SFps {
    float in, stored;
  };
  // NaN needs its own case because every ordered comparison with it is false, so a plain check for
  // negative values would let it through.
  for (SFps c :
       {SFps{0.0f, 0.0f}, SFps{-3.0f, 0.0f}, SFps{std::nanf(""), 0.0f}, SFps{25.0f, 25.0f}})
    EXPECT_FLOAT_EQ(a.SetFps(c.in), c.stored);
}

TEST(AnimationFile, WritesOffsetsWithoutPointsAndReadsBackTheSameText) {
  CAnimation a = FromText(kThreePhases);
  const std::string first = WriteText(a);
  EXPECT_NE(first.find("StartOffsetX=\"3\""), std::string::npos);
  EXPECT_NE(first.find("fps=\"8.000000\""), std::string::npos);
  EXPECT_EQ(first.find("<Point"), std::string::npos);
  CAnimation b = FromText(first);
  // The comparison is with the first written text, not with kThreePhases, whose layout and number
  // format differ from what the writer produces.
  EXPECT_EQ(WriteText(b), first);
}

TEST(AnimationFile, PointPerFrameReplacesTheOffsets) {
  CSceneEnv env(false);
  env.WriteFrames(env.root / "walk", "walk", 3);
  // Frame 0 is left out of both cycles, so the first frame played is not the first frame in the
  // folder.
  CAnimation a = FromText(R"(<Document><Animation name="walk"><Size Size="2"/>
    <Cycle frames="1" repeat="1"/><Cycle frames="2" repeat="1"/></Animation></Document>)");
  ASSERT_EQ(
      a.LoadFramesFrom((env.root / "walk").string(), "walk", "png", 0, nullptr, EFrameMode::Lazy),
      0);
  // One point for each of the three frames, indexed by frame number and not by play position. Play
  // starts at frame 1, so the start offset must become 10, 20 and not 1, 2.
  a.Points() = {{1, 2}, {10, 20}, {30, 40}};
  const std::string text = WriteText(a);
  EXPECT_EQ(text.find("StartOffsetX"), std::string::npos);
  EXPECT_NE(text.find("<Point X=\"30\" Y=\"40\""), std::string::npos);

  CAnimation b;
  ASSERT_EQ(
      b.LoadFramesFrom((env.root / "walk").string(), "walk", "png", 0, nullptr, EFrameMode::Lazy),
      0);
  b.ReadFromText(text.c_str(), "walk.anf");
  // Offsets come from the points of the first (frame 1) and last (frame 2) frames in play order.
  EXPECT_EQ(std::vector<int>({b.StartOffsetX, b.StartOffsetY, b.EndOffsetX, b.EndOffsetY}),
            std::vector<int>({10, 20, 30, 40}));
  EXPECT_EQ(WriteText(b), text);

  // Points that do not match the frame count are written as offsets; read back, no points.
  b.Points().pop_back();
  // Two points now stand against three frames, so the offsets derived during reading are written
  // instead.
  const std::string offsets = WriteText(b);
  EXPECT_NE(offsets.find("StartOffsetX=\"10\""), std::string::npos);
  CAnimation c = FromText(offsets);
  EXPECT_FALSE(c.HasPoints());
}

TEST(AnimationFile, WritesAnAnfFileThatReadsBack) {
  vt::test::ScratchDir dir;
  CAnimation a = FromText(kThreePhases);
  const std::string path = (dir / "wave.anf").string();
  ASSERT_TRUE(a.WriteToFile(path));
  const std::string text = vt::test::ReadFile(path);
  EXPECT_NE(text.find("<Document>"), std::string::npos);
  CAnimation b = FromText(text);
  EXPECT_EQ(WriteText(b), WriteText(a));
  const std::string again = (dir / "again.anf").string();
  // The second file is written from what was read out of the first, so any value lost or
  // reformatted on the way would show up as a difference.
  ASSERT_TRUE(b.WriteToFile(again));
  EXPECT_EQ(vt::test::ReadFile(again), text); // byte for byte
}

// Files written by people: none crashes or hangs, each leaves a sane animation, and the bad
// ones say so in the log with the file's name.
TEST(AnimationFile, BadFilesFallBackAndAreLogged) {
  // The expected length and fps are those after reading. A true logged flag demands a message,
  // while false leaves the log unchecked.
  struct SCase {
    const char* what;
    const char* text;
    int playLength;
    float fps;
    bool logged;
  };
  // Truncated text is dropped whole: fps stays at the default 12, not the 5 already seen. A count
  // of 900000 yields just the one cycle present, with length 2. Two frames repeated 2000000000
  // times would be 4000000000, too much for a 32-bit int, so the length stops at 0x3FFFFFFF.
  // Without a Size element no cycle is taken, giving length 0.
  const SCase cases[] = {
      {"empty", "", 0, 12.0f, true},
      {"truncated", "<Document><Animation name=\"a\" fps=\"5\"><Size Size=\"2\"/><Cycle fr", 0,
       12.0f, true},
      {"zero fps",
       "<D><Animation name=\"a\" fps=\"0\"><Size Size=\"2\"/><Cycle frames=\"0\"/><Cycle frames=\"1\"/></Animation></D>",
       2, 0.0f, true},
      {"negative fps",
       "<D><Animation name=\"a\" fps=\"-4\"><Size Size=\"2\"/><Cycle frames=\"0\"/><Cycle frames=\"1\"/></Animation></D>",
       2, 0.0f, true},
      {"count beyond the cycles",
       "<D><Animation name=\"a\"><Size Size=\"900000\"/><Cycle frames=\"0 1\"/></Animation></D>", 2,
       12.0f, true},
      {"negative count",
       "<D><Animation name=\"a\"><Size Size=\"-3\"/><Cycle frames=\"0\"/></Animation></D>", 0,
       12.0f, false},
      {"negative repeat",
       "<D><Animation name=\"a\"><Size Size=\"1\"/><Cycle frames=\"0 1\" repeat=\"-2\"/></Animation></D>",
       0, 12.0f, true},
      {"huge repeat",
       "<D><Animation name=\"a\"><Size Size=\"1\"/><Cycle frames=\"0 1\" repeat=\"2000000000\"/></Animation></D>",
       0x3FFFFFFF, 12.0f, false},
      {"unknown elements",
       "<D><Animation name=\"a\"><Junk/><Cycle frames=\"0\"/><Other x=\"1\"/></Animation></D>", 0,
       12.0f, false},
      {"not a number",
       "<D><Animation name=\"a\" PopupX=\"left\"><Size Size=\"1\"/><Cycle frames=\"0 x 1\"/></Animation></D>",
       2, 12.0f, true},
      {"no animation element", "<D/>", 0, 12.0f, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    vt::test::LogCapture log;
    CAnimation a = FromText(c.text, std::string("bad_") + c.what + ".anf");
    EXPECT_EQ(a.GetPlayLength(), c.playLength);
    EXPECT_FLOAT_EQ(a.GetFps(), c.fps);
    if (c.logged) EXPECT_TRUE(log.Contains("bad_") || log.Contains("anf")) << c.what;
    bool playing = true;
    // Advancing must also return promptly with fps 0, no cycles or the capped length.
    for (int i = 0; i < 5; ++i) a.Advance(0.5f, playing, true, 0, 0, false);
    // No frames were ever loaded, so there is no texture whatever position was reached.
    EXPECT_EQ(a.GetCurrentTexture(), nullptr);
  }
}
