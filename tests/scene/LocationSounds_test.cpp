// The location's music and ambience through the real sound front end (a "sounds.pac" built
// for the test, the engine without a device): both start, looped and named after the
// location, when it is entered, at the category's volume scaled by the location's own; the
// menu pauses them where they are and resumes them; entering a location without music
// releases the old one.

#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "../sound/engine/SoundTestHelpers.h"
#include "SceneFixtures.h"
#include "foundation/GlobalPaths.h"
#include "packer/Packer.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"
#include "scene/ScreenFader.h"
#include "sound/GameSound.h"

using namespace vt::test::scene;
using namespace vt::test::sound;

namespace {

class LocationSounds : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    const std::vector<uint8_t> wave = RampWave(0.5);
    const std::string bytes(wave.begin(), wave.end());
    ASSERT_TRUE(vt::packer::BuildPackFromEntries(
        {{"Sounds/Music/harbour.wav", bytes}, {"Sounds/BackgroundFx/harbour.wav", bytes}},
        env.root / "sounds.pac"));
    CResourcePacks::GetInstance()->OpenPacks();
    ASSERT_TRUE(CGameSound::GetInstance()->Init(nullptr, ManualSetup()));
    const std::string quiet =
        "<Miscelaneous objectsScalingFactor=\"1.000000\" MusicVolume=\"50\" "
        "BackgroundSFXVolume=\"100\"/><Hotpoints><Size Size=\"0\"/></Hotpoints>"
        "<BackgroundAnimations><Size Size=\"0\"/></BackgroundAnimations>";
    env.WriteLocation("ACT", "harbour", SolidImage(800, 600, {10, 20, 30, 255}),
                      SolidImage(800, 600, {255, 255, 0, 255}), "", quiet);
    env.WriteLocation("ACT", "cellar", SolidImage(800, 600, {10, 20, 30, 255}),
                      SolidImage(800, 600, {255, 255, 0, 255}));
    location.SetDevice(env.device.get(), env.sprite.get());
  }
  void TearDown() override {
    location.ReleaseLocationSounds();
    vt::test::ReleaseWorld();
  }
  CSceneEnv env;
  CLocation location;
  CSceneLocationBinding scene{&location};
};

} // namespace

TEST_F(LocationSounds, EnteringStartsMusicAndAmbienceAndTheMenuPausesAndResumesThem) {
  ASSERT_EQ(scene.ChangeLocation("ACT", "harbour", SLocationChange{}), 0);
  ASSERT_TRUE(location.IsMusicPlaying());
  EXPECT_EQ(location.m_music->GetVolume(), int32_t(CGlobalPaths::VolumeToDecibels(50.0f)));
  EXPECT_TRUE(location.m_music->GetLoop());
  ASSERT_TRUE(location.m_ambience);
  EXPECT_TRUE(location.m_ambience->IsPlaying());

  location.PauseSounds(true);
  EXPECT_FALSE(location.IsMusicPlaying());
  EXPECT_TRUE(location.m_music->IsStoppedByCaller()) << "kept for the resume, not let go";
  location.PauseSounds(false);
  EXPECT_TRUE(location.IsMusicPlaying());
  EXPECT_TRUE(location.m_ambience->IsPlaying());

  // A location without sounds of its name: the old ones stop and nothing plays.
  ASSERT_EQ(scene.ChangeLocation("ACT", "cellar", SLocationChange{}), 0);
  EXPECT_FALSE(location.IsMusicPlaying());
  EXPECT_FALSE(location.m_ambience);
}
