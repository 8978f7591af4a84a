// Footstep sounds: which loop plays as a character walks from surface to surface, with a
// recording stand-in for the sound front end, and the file "walksounds.xml" with its bad
// inputs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "foundation/XmlFile.h"
#include "scene/WalkingSounds.h"

namespace {

// Records every loop started; a loop plays until stopped or ended by the test.
class CRecordingFootsteps : public IFootstepSounds {
public:
  struct SLoop : IFootstepSound {
    std::string name;
    bool playing = true;
    bool IsPlaying() const override { return playing; }
    void Stop() override { playing = false; }
  };

  CRecordingFootsteps() { SetFootstepSounds(this); }
  ~CRecordingFootsteps() override { SetFootstepSounds(nullptr); }
  FootstepSoundHandle PlayFxLooped(const std::string& name) override {
    auto loop = std::make_shared<SLoop>();
    loop->name = name;
    started.push_back(loop);
    return loop;
  }
  std::vector<std::shared_ptr<SLoop>> started;
};

void FillRect(CWalkingSounds& table, const std::vector<std::pair<std::string, int>>& entries) {
  for (const auto& [name, value] : entries) table.entries.push_back(CWalkSound(name, value));
}

TEST(WalkingSounds, LoopsFollowTheSurfaceUnderTheFeet) {
  CRecordingFootsteps sounds;
  CWalkingSounds table;
  FillRect(table, {{"step_stone", 0}, {"step_wood", 128}, {"step_other_wood", 128}});
  // Each step: the surface value (or -2 for Stop), Play's result, the loops started so far,
  // the loop that plays last.
  struct SStep {
    int value;
    int result;
    size_t started;
    const char* playing;
  } steps[] = {
      {0, 1, 1, "step_stone"},  {0, 1, 1, "step_stone"}, // the same surface goes on undisturbed
      {128, 1, 2, "step_wood"},                          // first entry of a value wins
      {77, 0, 2, "step_wood"},                           // no entry: the old loop keeps playing
      {128, 1, 2, "step_wood"},                          // ...and is not restarted
      {-2, 0, 2, ""},                                    // Stop
      {128, 1, 3, "step_wood"},                          // the same surface starts it again
  };
  for (const SStep& step : steps) {
    if (step.value == -2) {
      table.Stop();
    } else {
      EXPECT_EQ(table.Play(step.value), step.result) << "value " << step.value;
    }
    ASSERT_EQ(sounds.started.size(), step.started) << "value " << step.value;
    std::string playing;
    for (const auto& loop : sounds.started)
      if (loop->playing) playing += loop->name;
    EXPECT_EQ(playing, step.playing) << "value " << step.value;
  }
}

TEST(WalkingSounds, ALoopThatEndedByItselfStartsAgainOnTheSameSurface) {
  CRecordingFootsteps sounds;
  CWalkingSounds table;
  FillRect(table, {{"step_stone", 0}});
  table.Play(0);
  sounds.started.back()->playing = false;
  EXPECT_EQ(table.Play(0), 1);
  EXPECT_EQ(sounds.started.size(), 2u);
}

TEST(WalkingSounds, AnEmptyTableNeverPlays) {
  CRecordingFootsteps sounds;
  CWalkingSounds table;
  for (int value : {0, 1, 255}) EXPECT_EQ(table.Play(value), 0);
  table.Stop();
  EXPECT_TRUE(sounds.started.empty());
}

const char* kTwoCharacters = R"(<Document>
  <Tevo><WalkingSounds><Size Size="2"/>
    <WalkSound SoundName="step_stone" Value="0"/><WalkSound SoundName="step_wood" Value="128"/>
  </WalkingSounds></Tevo>
  <Bramsel><WalkingSounds><Size Size="1"/><WalkSound SoundName="step_gravel" Value="0"/></WalkingSounds></Bramsel>
</Document>)";

std::string Describe(const CWalkingSounds& table) {
  std::string text;
  for (const auto& entry : table.entries)
    text += entry.SoundName + "=" + std::to_string(entry.Value) + ";";
  return text;
}

TEST(WalkingSounds, TheFileGivesEachCharacterItsTableAndWritesBackTheSame) {
  vt::test::ScratchDir dir;
  vt::test::WriteFile(dir / "sounds/WalkSounds.XML", kTwoCharacters); // found ignoring case
  CWalkingSounds tevo, bramsel;
  ASSERT_TRUE(
      CWalkingSounds::LoadFile((dir / "sounds/walksounds.xml").string(), {&tevo, &bramsel}));
  EXPECT_EQ(Describe(tevo), "step_stone=0;step_wood=128;");
  EXPECT_EQ(Describe(bramsel), "step_gravel=0;");

  // Written the way the game writes a table, read back by position.
  const std::string written = (dir / "written.xml").string();
  CXmlFile out(written);
  out.Open(1, "Document");
  out.AddChild("Tevo");
  tevo.Serialize(&out);
  out.GoToParent();
  ASSERT_EQ(out.Close(), 1);
  CWalkingSounds again;
  ASSERT_TRUE(CWalkingSounds::LoadFile(written, {&again}));
  EXPECT_EQ(Describe(again), Describe(tevo));
}

struct SBadFile {
  const char* name;
  const char* text; // null: no file at all
  const char* tevo;
  const char* bramsel;
  const char* logged; // "" for no warning
};

TEST(WalkingSounds, BadFilesLeaveSilentCharactersAndSayWhy) {
  const SBadFile cases[] = {
      {"missing file", nullptr, "", "", "is missing; no footsteps"},
      {"not XML", "<Document><Tevo>", "", "", "is not read"},
      {"one character only",
       "<D><Tevo><W><Size Size=\"1\"/><WalkSound SoundName=\"a\" Value=\"3\"/></W></Tevo></D>",
       "a=3;", "", "for 1 characters, not 2"},
      {"a character without a table",
       "<D><Tevo/><Bramsel><W><Size Size=\"1\"/><WalkSound SoundName=\"b\" Value=\"1\"/></W></Bramsel></D>",
       "", "b=1;", "holds no footstep table"},
      {"values that are no surface",
       "<D><T><W><Size Size=\"3\"/><WalkSound SoundName=\"a\" Value=\"300\"/><WalkSound SoundName=\"b\" Value=\"-1\"/><WalkSound SoundName=\"c\" Value=\"9\"/></W></T><B/></D>",
       "c=9;", "", "Value is not a surface value"},
      {"an entry without a name",
       "<D><T><W><Size Size=\"1\"/><WalkSound Value=\"4\"/></W></T><B><W><Size Size=\"0\"/></W></B></D>",
       "", "", "no sound name"},
      {"a size larger than the entries",
       "<D><T><W><Size Size=\"9\"/><WalkSound SoundName=\"a\" Value=\"4\"/></W></T><B><W><Size Size=\"0\"/></W></B></D>",
       "a=4;", "", "Size"},
  };
  for (const SBadFile& c : cases) {
    vt::test::ScratchDir dir;
    if (c.text) vt::test::WriteFile(dir / "walksounds.xml", c.text);
    vt::test::LogCapture log;
    CWalkingSounds tevo, bramsel;
    tevo.entries.push_back(CWalkSound("stale", 1));
    CWalkingSounds::LoadFile((dir / "walksounds.xml").string(), {&tevo, &bramsel});
    EXPECT_EQ(Describe(tevo), c.tevo) << c.name;
    EXPECT_EQ(Describe(bramsel), c.bramsel) << c.name;
    if (*c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    } else {
      EXPECT_TRUE(log.Records().empty()) << c.name;
    }
  }
}

} // namespace
