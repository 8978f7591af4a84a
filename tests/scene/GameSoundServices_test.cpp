// The game logic's sound services played through the real sound front end: a "sounds.pac"
// built for the test, the engine in manual mode without a device.

#include <gtest/gtest.h>

#include <filesystem>

#include "CleanWorld.h"
#include "../sound/engine/SoundTestHelpers.h"
#include "foundation/AppConfig.h"
#include "foundation/ResourcePacks.h"
#include "packer/Packer.h"
#include "scene/GameSoundServices.h"
#include "sound/GameSound.h"

namespace stdfs = std::filesystem;
using namespace vt::test::sound;
using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

// Copies by iterator range, so zero bytes inside the wave are kept rather than ending the string.
std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class GameSoundServicesTest : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    previousFolder = stdfs::current_path();
    stdfs::path res = dir / "res";
    const std::string wave = AsText(RampWave(0.2));
    // Both entries carry the same wave; the tests ask for them as "door" and "hello", without
    // folder or extension.
    ASSERT_TRUE(vt::packer::BuildPackFromEntries(
        {{"Sounds/Fx/door.wav", wave}, {"Sounds/Talks/hello.wav", wave}}, res / "sounds.pac"));
    WriteFile(dir / "appsettings.xml",
              "<AppSettings><resource_path>" + res.string() + "/</resource_path></AppSettings>");
    // No later call is given the scratch folder's path, so the working folder must move there,
    // beside appsettings.xml, before the packs are opened.
    stdfs::current_path(dir.Path());
    CResourcePacks::GetInstance()->OpenPacks();
    ASSERT_TRUE(CGameSound::GetInstance()->Init(nullptr, ManualSetup()));
  }

  void TearDown() override {
    // The world goes first, so the count below also covers buffers that its singletons held; the
    // test's own handles ended with its body.
    vt::test::ReleaseWorld();
    EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0); // every logic handle let its buffer go
    stdfs::current_path(previousFolder);
  }

  ScratchDir dir;
  stdfs::path previousFolder;
};

} // namespace

TEST_F(GameSoundServicesTest, EffectsAndTalksPlayAndStopThroughTheLogicsHandles) {
  CGameSoundServices services;
  SoundHandle fx = services.PlayFx("door");
  SoundHandle talk = services.PlayTalk("hello");
  ASSERT_TRUE(fx);
  ASSERT_TRUE(talk);
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_TRUE(talk->IsPlaying());
  // Stopping one handle must leave the other sound playing, although both come from identical wave
  // data.
  talk->Stop();
  EXPECT_FALSE(talk->IsPlaying());
  EXPECT_TRUE(fx->IsPlaying());
}

TEST_F(GameSoundServicesTest, AMissingSoundWithoutADefaultGivesAnEmptyHandle) {
  vt::test::LogCapture log;
  CGameSoundServices services(CGameSound::GetInstance());
  // A missing sound is reported by a handle that tests false, so callers check it before use.
  EXPECT_FALSE(services.PlayFx("no_such_sound"));
  EXPECT_FALSE(services.PlayTalk("no_such_voice"));
  EXPECT_TRUE(log.Contains("no_such_sound"));
}

TEST_F(GameSoundServicesTest, SharedHandlesKeepTheBufferUntilTheLastCopyGoes) {
  CGameSoundServices services;
  SoundHandle first = services.PlayFx("door");
  ASSERT_TRUE(first);
  SoundHandle second = first;
  // Drops one of two owners; the buffer must play on through the other.
  first.reset();
  EXPECT_TRUE(second->IsPlaying());
  // The last owner goes here, which TearDown's count of zero relies on.
  second.reset();
}
