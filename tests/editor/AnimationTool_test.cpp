// The animation tool's model: frame strings, spins, Clear, both file forms, saving, and the
// animation list file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../scene/SceneFixtures.h"
#include "EditorTestSupport.h"
#include "editor/AnimationTextForm.h"
#include "editor/AnimationTool.h"

using namespace vt::test::scene;
using vt::test::editor::CRecordingMessages;

namespace {

// Drives the animation tool without any window and checks its phase texts, limits, files on disk
// and reported messages. SToolEnv gives each test its own scene folder, message recorder and
// initialised tool; the tests then change the tool or its animation directly, or write a file and
// open it. What was saved is checked by opening it again or comparing bytes, and what was refused
// by the return value and the recorded messages.
struct SToolEnv {
  SToolEnv() : env(false), tool(messages) { tool.Init(nullptr, env.root, env.root); }
  stdfs::path AnimationFolder(const std::string& name, int frames) {
    const stdfs::path folder = env.root / "animations" / name;
    env.WriteFrames(folder, name, frames);
    return folder;
  }
  // Members are built in this order and destroyed in reverse: the tool is constructed with
  // messages and initialised from env, so it stays last.
  CSceneEnv env;
  CRecordingMessages messages;
  CAnimationTool tool;
};

// The cycle must exist, as the pointer is used directly; the frame list is returned as a copy.
std::vector<int> Frames(CAnimation& a, int cycle) { return a.GetCycle(cycle)->frames; }

} // namespace

TEST(AnimationTool, PhaseTextsAndTheirLimit) {
  SToolEnv t;
  // Frames are stored from 0 but shown from 1, padded to two digits: frame 0 reads "01," and frame
  // 10 reads "11,".
  for (int f = 0; f <= 10; ++f) t.tool.Animation().AddCycleFrame(0, f);
  EXPECT_EQ(t.tool.PhaseText(0), "01,02,03,04,05,06,07,08,09,10,11,");
  // Frame 150 reads "151,", four characters, so 200 of them would need 800; the text is held to
  // kPhaseTextLength.
  for (int f = 0; f < 200; ++f) t.tool.Animation().AddCycleFrame(1, 150);
  EXPECT_EQ(t.tool.PhaseText(1).size(), CAnimationTool::kPhaseTextLength);
  EXPECT_EQ(t.tool.PhaseText(9), "");
}

TEST(AnimationTool, SpinsStopAtTheirBounds) {
  SToolEnv t;
  EXPECT_EQ(t.tool.MiddleCycles(), 5);
  t.tool.SpinCycles(-1); // up past 5
  EXPECT_EQ(t.tool.MiddleCycles(), 5);
  // A positive step lowers the count: five steps take 5 to 0 and the last two change nothing.
  for (int i = 0; i < 7; ++i) t.tool.SpinCycles(1);
  EXPECT_EQ(t.tool.MiddleCycles(), 0);
  EXPECT_FALSE(t.tool.RowEnabled(0));
  t.tool.SpinCycles(-1);
  EXPECT_TRUE(t.tool.RowEnabled(0));
  EXPECT_FALSE(t.tool.RowEnabled(1));

  t.tool.SpinRepeat(0, -1);
  EXPECT_EQ(t.tool.Repeat(0), 2);
  // Rows cover the middle cycles only, which come after cycles 0 and 1, so row 0 is cycle 2.
  EXPECT_EQ(t.tool.Animation().GetCycle(2)->repeat, 2);
  t.tool.SpinRepeat(0, 1);
  t.tool.SpinRepeat(0, 1); // below 1: refused
  EXPECT_EQ(t.tool.Repeat(0), 1);

  // The rate starts at 12, so twelve of these steps reach 0 and the other three are refused.
  for (int i = 0; i < 15; ++i) t.tool.SpinFps(1);
  EXPECT_EQ(t.tool.Fps(), 0);
  t.tool.SpinFps(-3);
  EXPECT_EQ(t.tool.Fps(), 3);
  EXPECT_FLOAT_EQ(t.tool.Animation().GetFps(), 3.0f);
}

TEST(AnimationTool, ClearKeepsFpsAndGivesFiveEmptyMiddleCycles) {
  SToolEnv t;
  t.tool.SpinFps(-2);
  t.tool.SpinCycles(2);
  t.tool.Animation().AddCycleFrame(0, 3);
  t.tool.Clear();
  EXPECT_EQ(t.tool.MiddleCycles(), 5);
  EXPECT_EQ(t.tool.Fps(), 14);
  for (int c = 0; c < 7; ++c) EXPECT_EQ(t.tool.PhaseText(c), "");
}

TEST(AnimationTool, OlderTextForm) {
  struct SCase {
    const char* text;
    float fps;
    int middle;
    std::vector<std::vector<int>> cycles; // frames of cycles 0, 1, 2...
    std::vector<int> repeats;
  };
  // Line n fills cycle n-1, and lines after the second are middle cycles, at most five: nine lines
  // give 5 and the last two are dropped. Cycles 0 and 1 exist even for an empty text. In "0, -4, 2
  // ,zz, 3" the numbers below 1 are skipped, 2 becomes frame 1, and the 3 after "zz" is not taken.
  // A repeat of 0 or 99999999 falls back to 1.
  const std::vector<SCase> cases{
      {"FPS: 12.5\n1, 2, 3 x2\n4,5,\n6 ,7 x3\n", 12.5f, 1, {{0, 1, 2}, {3, 4}, {5, 6}}, {2, 1, 3}},
      {"1,2\n3\n", 12.0f, 0, {{0, 1}, {2}}, {1, 1}},
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n",
       12.0f,
       5,
       {{0}, {1}, {2}, {3}, {4}, {5}, {6}},
       {1, 1, 1, 1, 1, 1, 1}},
      {"", 12.0f, 0, {{}, {}}, {1, 1}},
      {"FPS: abc\n0, -4, 2 ,zz, 3\n", 12.0f, 0, {{}, {1}}, {1, 1}}, // the bad FPS line is Start
      {"1 x0\n2 x99999999\n", 12.0f, 0, {{0}, {1}}, {1, 1}},
  };
  for (const SCase& c : cases) {
    vt::test::LogCapture log;
    CAnimation a;
    EXPECT_FLOAT_EQ(ReadAnimationTextForm(c.text, a, "old.anf"), c.fps) << c.text;
    EXPECT_EQ(a.GetMiddleCycleCount(), c.middle) << c.text;
    for (size_t i = 0; i < c.cycles.size(); ++i) {
      EXPECT_EQ(Frames(a, int(i)), c.cycles[i]) << c.text << " cycle " << i;
      EXPECT_EQ(a.GetCycle(int(i))->repeat, c.repeats[i]) << c.text << " cycle " << i;
    }
  }
}

TEST(AnimationTool, OpensXmlCutsTheFractionAndWritesBackByteIdentical) {
  SToolEnv t;
  const stdfs::path folder = t.AnimationFolder("idle", 4);
  CAnimation source;
  source.SetFps(12.5f);
  source.SetCycleCount(1);
  source.AddCycleFrame(0, 0);
  source.AddCycleFrame(2, 1);
  source.AddCycleFrame(2, 2);
  source.SetCycleRepeat(2, 3);
  source.AddCycleFrame(1, 3);
  ASSERT_TRUE(source.WriteToFile((folder / "idle.anf").string()));

  ASSERT_TRUE(t.tool.Open(folder / "idle.anf"));
  // The page cuts 12.5 to 12 rather than rounding it up.
  EXPECT_EQ(t.tool.Fps(), 12);
  EXPECT_EQ(t.tool.MiddleCycles(), 1);
  EXPECT_EQ(t.tool.Repeat(0), 3);
  EXPECT_EQ(t.tool.PhaseText(2), "02,03,");
  EXPECT_EQ(t.tool.FolderName(), "idle");
  // Five files are the four frame images plus idle.anf itself.
  EXPECT_EQ(t.tool.CountText(), "Ilość plików = 5\n\rIlość klatek = 4");
  EXPECT_EQ(t.tool.FramesChoice().GetFrameCount(), 4);
  EXPECT_EQ(t.tool.Animation().GetFrameCount(), 4);

  ASSERT_TRUE(t.tool.Save(folder / "again.anf"));
  // Opening the first save before making the second sends the data through the file, so equal
  // bytes show that reading and writing lose nothing between them.
  ASSERT_TRUE(t.tool.Open(folder / "again.anf"));
  ASSERT_TRUE(t.tool.Save(folder / "third.anf"));
  EXPECT_EQ(vt::test::ReadFile(folder / "again.anf"), vt::test::ReadFile(folder / "third.anf"));
  EXPECT_TRUE(t.messages.messages.empty());
}

TEST(AnimationTool, ReadOnlyOlderTextFileOpens) {
  SToolEnv t;
  const stdfs::path folder = t.AnimationFolder("walk", 3);
  vt::test::WriteFile(folder / "walk.anf", "FPS: 8\n1,2,3\n3\n");
  ::chmod((folder / "walk.anf").c_str(), 0444);
  // With read permission only, an open that also asked for write access would fail for an ordinary
  // user.
  ASSERT_TRUE(t.tool.Open(folder / "walk.anf"));
  EXPECT_EQ(t.tool.Fps(), 8);
  EXPECT_EQ(t.tool.PhaseText(0), "01,02,03,");
  ::chmod((folder / "walk.anf").c_str(), 0644);
}

// The text form's frames per second are read with their fraction: the page shows the whole
// number, the animation and every later save keep the number read.
TEST(AnimationTool, OlderTextFormKeepsTheFractionThroughSave) {
  struct SCase {
    const char* firstLine;
    int shown;
    float kept;
  };
  const SCase cases[] = {
      {"FPS: 8.5", 8, 8.5f}, {"FPS: 12.25", 12, 12.25f}, {"FPS: 8", 8, 8.0f}, {"1,2", 12, 12.0f}};
  // The last case has no FPS line: the rate is the default 12 and "1,2" is already the first
  // cycle.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.firstLine);
    SToolEnv t;
    const stdfs::path folder = t.AnimationFolder("walk", 3);
    vt::test::WriteFile(folder / "walk.anf", std::string(c.firstLine) + "\n1,2,3\n3\n");
    ASSERT_TRUE(t.tool.Open(folder / "walk.anf"));
    EXPECT_EQ(t.tool.Fps(), c.shown);
    EXPECT_FLOAT_EQ(t.tool.Animation().GetFps(), c.kept);
    ASSERT_TRUE(t.tool.Save(folder / "saved.anf"));
    ASSERT_TRUE(t.tool.Open(folder / "saved.anf"));
    EXPECT_EQ(t.tool.Fps(), c.shown);
    EXPECT_FLOAT_EQ(t.tool.Animation().GetFps(), c.kept)
        << vt::test::ReadFile(folder / "saved.anf");
  }
}

TEST(AnimationTool, BadFilesNeverCrashAndChangeNothingOnDisk) {
  SToolEnv t;
  const stdfs::path folder = t.AnimationFolder("bad", 2);
  const std::vector<std::string> texts{
      "", "<Document><Animation", std::string(3, '\0') + "\xff\xfe",
      "<Document><Animation><Size Size=\"999999999\"/></Animation></Document>"};
  for (const std::string& text : texts) {
    vt::test::WriteFile(folder / "bad.anf", text);
    // The result is left unchecked, since only surviving the text and leaving the file untouched
    // matter here.
    t.tool.Open(folder / "bad.anf");
    EXPECT_EQ(vt::test::ReadFile(folder / "bad.anf"), text);
  }
  EXPECT_FALSE(t.tool.Open(folder / "missing.anf"));
  EXPECT_TRUE(t.messages.Has("Pliku nie znaleziono"));
}

TEST(AnimationTool, SaveDoesNothingWithoutNameAndReportsFailure) {
  SToolEnv t;
  // Nothing has been opened, so the tool has no animation name and Save returns false silently.
  EXPECT_FALSE(t.tool.Save(t.env.root / "x.anf"));
  EXPECT_FALSE(stdfs::exists(t.env.root / "x.anf"));
  EXPECT_TRUE(t.messages.messages.empty());
  const stdfs::path folder = t.AnimationFolder("run", 2);
  vt::test::WriteFile(folder / "run.anf", "1,2\n");
  ASSERT_TRUE(t.tool.Open(folder / "run.anf"));
  // The parent folders do not exist, so the writing itself fails and, unlike the case above, is
  // reported.
  EXPECT_FALSE(t.tool.Save(t.env.root / "no" / "such" / "folder" / "run.anf"));
  ASSERT_EQ(t.messages.messages.size(), 1u);
  EXPECT_EQ(t.messages.messages[0].caption, "Błąd");
}

TEST(AnimationTool, ListFileKeepsEarlierNamesAndToleratesBadFiles) {
  SToolEnv t;
  for (const char* name : {"b", "a", "c"}) t.AnimationFolder(name, 1);
  t.tool.AddAnimations({"b"});
  EXPECT_EQ(t.tool.AddableFolders(), (std::vector<std::string>{"a", "c"}));

  CRecordingMessages messages;
  CAnimationTool next(messages); // the next run reads the list at start
  next.Init(nullptr, t.env.root, t.env.root);
  next.AddAnimations({"a", "c"});
  // New names go after those read from the list file, with no sorting across the two.
  EXPECT_EQ(next.Names(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_TRUE(next.OpenFromList("a"));
  EXPECT_FALSE(next.OpenFromList("zzz"));
  next.AddAnimations({"gone"}); // a listed folder that does not exist
  messages.messages.clear();
  // A listed name returns true even when its folder is gone; the message and the empty animation
  // tell of the failure.
  EXPECT_TRUE(next.OpenFromList("gone"));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.Has("Pliku nie znaleziono"));
  EXPECT_EQ(next.Animation().GetFrameCount(), 0);

  const std::vector<std::string> bad{
      "", "<Document>", "<Document><Size Size=\"-3\"/></Document>",
      "<Document><Size Size=\"5\"/><Animations id0=\"x\"/></Document>"};
  for (const std::string& text : bad) {
    vt::test::WriteFile(next.ListFilePath(), text);
    CAnimationTool other(messages);
    other.Init(nullptr, t.env.root, t.env.root);
    // The last text announces five names but holds one entry, so at most one may be taken.
    EXPECT_LE(other.Names().size(), 1u) << text;
  }
}

TEST(AnimationTool, SoundChoices) {
  SToolEnv t;
  t.tool.ClickSoundSync();
  EXPECT_FALSE(t.tool.SoundSync());
  EXPECT_TRUE(t.messages.Has("Nie załadowany dźwięk"));
  // The callback supplies the wave's path; an empty one means none was found, and the message then
  // ends with the folder passed last.
  t.tool.UseDefaultWave(
      true, [] { return std::string(); }, "Sounds/Talks/");
  EXPECT_FALSE(t.tool.DefaultWave());
  EXPECT_TRUE(t.messages.Has("Nie można otworzyc pliku Sounds/Talks/"));
  t.tool.UseDefaultWave(
      true, [] { return std::string("x/default.wav"); }, "");
  EXPECT_TRUE(t.tool.SoundSync());
  // Only the file name of "x/default.wav" is kept as the animation's sound name.
  EXPECT_EQ(t.tool.Animation().GetName(), "default.wav");

  vt::test::WriteFile(t.env.root / "hello.wav", "RIFF....");
  vt::test::WriteFile(t.env.root / "notes.txt", "text");
  t.tool.ChooseSoundFile(t.env.root / "notes.txt");
  // Synchronisation was on from the default wave, so refusing the text file also turns it off.
  EXPECT_FALSE(t.tool.SoundSync());
  t.tool.ChooseSoundFile(t.env.root / "hello.wav");
  EXPECT_TRUE(t.tool.SoundSync());
  EXPECT_EQ(t.tool.Animation().GetName(), "hello.wav");
}
