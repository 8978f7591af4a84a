// A footstep table that names a sound the sound pack does not hold, played through the real
// sound front end (a "sounds.pac" built for the test, the engine in manual mode without a
// device): the character walks on silently, the missing sound is looked for once per surface
// it steps onto rather than at every step, and the sounds that exist still play.

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "CleanWorld.h"
#include "../sound/engine/SoundTestHelpers.h"
#include "TestSupport.h"
#include "foundation/AppConfig.h"
#include "foundation/ResourcePacks.h"
#include "packer/Packer.h"
#include "scene/WalkingSounds.h"
#include "sound/GameSound.h"
#include "sound/SoundBuffer.h"

namespace stdfs = std::filesystem;
using namespace vt::test::sound;

namespace {

class WalkingSoundsMissing : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    previousFolder = stdfs::current_path();
    const stdfs::path res = dir / "res";
    const std::vector<uint8_t> bytes = RampWave(0.2);
    ASSERT_TRUE(vt::packer::BuildPackFromEntries(
        {{"Sounds/Fx/wood.wav", std::string(bytes.begin(), bytes.end())}}, res / "sounds.pac"));
    vt::test::WriteFile(dir / "appsettings.xml", "<AppSettings><resource_path>" + res.string() +
                                                     "/</resource_path></AppSettings>");
    stdfs::current_path(dir.Path());
    CResourcePacks::GetInstance()->OpenPacks();
    ASSERT_TRUE(CGameSound::GetInstance()->Init(nullptr, ManualSetup()));
  }
  void TearDown() override {
    vt::test::ReleaseWorld();
    stdfs::current_path(previousFolder);
  }
  vt::test::ScratchDir dir;
  stdfs::path previousFolder;
};

TEST_F(WalkingSoundsMissing, AMissingSoundIsLookedForOncePerSurfaceAndTheOthersStillPlay) {
  CWalkingSounds steps;
  steps.entries.push_back(CWalkSound("wood", 1));
  steps.entries.push_back(CWalkSound("gravel_gone", 2));
  vt::test::LogCapture log;
  // The look-ups' own lines: the one notice of the file the game could not use is said once
  // a run, whatever the number of look-ups.
  auto lines = [&] {
    const auto records = log.Records();
    return size_t(std::count_if(records.begin(), records.end(), [](const SLogRecord& record) {
      return record.function != "TellUnreadableFile";
    }));
  };
  const size_t quiet = lines();
  EXPECT_EQ(steps.Play(2), 1); // the first step on gravel looks for its sound
  const size_t oneLookUp = lines() - quiet;
  EXPECT_GT(oneLookUp, 0u);
  EXPECT_TRUE(log.Contains("gravel_gone")) << "the log names the missing sound";
  for (int step = 0; step < 49; ++step) EXPECT_EQ(steps.Play(2), 1); // and the next ones do not
  EXPECT_EQ(lines() - quiet, oneLookUp);
  const int liveBefore = CSoundBuffer::GetLiveCount();
  EXPECT_EQ(steps.Play(1), 1); // onto wood: its loop starts
  EXPECT_EQ(CSoundBuffer::GetLiveCount(), liveBefore + 1);
  for (int step = 0; step < 50; ++step) steps.Play(1);
  for (int step = 0; step < 50; ++step) steps.Play(2); // back onto gravel: looked for once more
  EXPECT_EQ(lines() - quiet, 2 * oneLookUp);
  EXPECT_EQ(steps.GetCurrentValue(), 2);
  steps.Stop(); // a new walk looks again
  steps.Play(2);
  EXPECT_EQ(lines() - quiet, 3 * oneLookUp);
}

} // namespace
