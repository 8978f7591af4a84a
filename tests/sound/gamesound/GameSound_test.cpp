// The sound front end over a real resource folder: a "sounds.pac" built for the test plus
// loose folders of the same layout, found through "appsettings.xml" in the working folder.
// The engine runs in manual mode, so the mixed samples can be read back.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "CleanWorld.h"
#include "../engine/SoundTestHelpers.h"
#include "foundation/AppConfig.h"
#include "foundation/ResourcePacks.h"
#include "packer/Packer.h"
#include "sound/GameSound.h"

namespace stdfs = std::filesystem;
using namespace vt::test::sound;
using vt::test::LogCapture;
using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

const std::string kDoorWave = AsText(RampWave(0.1));
const std::string kDefaultFxWave = AsText(MakeWave(2, 44100, 16, AsBytes(RampFrames(2205, 5000))));
const std::string kMenuOgg =
    vt::test::ReadFile(stdfs::path(VT_SOURCE_DIR) / "data/demo/Sounds/Music/menu.ogg");
const std::string kNoiseOgg = vt::test::ReadFile(vt::test::DataPath("sound/noise_44k_stereo.ogg"));

class GameSoundTest : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    previousFolder = stdfs::current_path();
    res = dir / "res";
    ASSERT_TRUE(vt::packer::BuildPackFromEntries(
        {
            {"Sounds/Fx/door.wav", kDoorWave},
            {"Sounds/Fx/door.ogg", kNoiseOgg},
            {"Sounds/Fx/bell.ogg", kNoiseOgg},
            {"Sounds/Fx/default.wav", kDefaultFxWave},
            {"Sounds/Music/menu.ogg", kMenuOgg},
            {"Sounds/UIFx/pushbutton.wav", kDoorWave},
        },
        res / "sounds.pac"));
    // Loose files: read when the pack does not have them.
    WriteFile(res / "Sounds/Music/Hall.ogg", kNoiseOgg);
    WriteFile(res / "Sounds/backgroundfx/HALL.ogg", kNoiseOgg);
    WriteFile(res / "Sounds/Talks/default.wav", kDoorWave);
    WriteFile(res / "Sounds/Talks/default.ogg", kNoiseOgg);
    WriteFile(dir / "appsettings.xml",
              "<AppSettings><resource_path>" + res.string() + "/</resource_path></AppSettings>");
    stdfs::current_path(dir.Path());
    CResourcePacks::GetInstance()->OpenPacks();
    sound = CGameSound::GetInstance();
    ASSERT_TRUE(sound->Init(nullptr, ManualSetup()));
  }

  void TearDown() override {
    vt::test::ReleaseWorld();
    EXPECT_EQ(g_pGameSound, nullptr);
    EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
    stdfs::current_path(previousFolder);
  }

  ScratchDir dir;
  stdfs::path res;
  stdfs::path previousFolder;
  CGameSound* sound = nullptr;
};

} // namespace

TEST_F(GameSoundTest, FindingASoundTriesTheCandidatesInOrder) {
  struct SCase {
    const char* name;
    int category;
    bool expectedOgg;
    std::string expectedData;
  } cases[] = {
      {"DOOR", 2, false, kDoorWave},       // lower-cased; WAVE before Ogg
      {"Bell", 2, true, kNoiseOgg},        // no WAVE: the Ogg file
      {"door.ogg", 2, true, kNoiseOgg},    // ".ogg" in the name: only that, as Ogg
      {"door.wav", 2, false, kDoorWave},   // ".wav" in the name: only that, as WAVE
      {"bell.wav", 2, true, ""},           // the only candidate is missing
      {"menu", 0, true, kMenuOgg},         // the category picks the folder
      {"door", 0, true, ""},               // ... and only that folder
      {"hall", 0, true, kNoiseOgg},        // a loose file, found ignoring case
      {"door", 9, false, ""},              // no such category
      {"..\\Talks\\default", 0, true, ""}, // names never leave their category's folder
      {"", 2, true, ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> data{1, 2, 3};
    EXPECT_EQ(CGameSound::FindSound(c.name, c.category, &data), c.expectedOgg);
    EXPECT_EQ(AsText(data), c.expectedData);
  }
}

// A sound named without its extension is looked up once, quietly: an Ogg-only sound (as the
// sample game's are), in the pack or loose on the disk, loads without a line about the
// missing WAVE.
TEST_F(GameSoundTest, AnOggOnlySoundLoadsWithoutAMissingFileLine) {
  for (const char* name : {"Bell", "hall"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    std::vector<uint8_t> data;
    EXPECT_TRUE(CGameSound::FindSound(name, name[0] == 'B' ? 2 : 0, &data));
    EXPECT_EQ(AsText(data), kNoiseOgg);
    EXPECT_EQ(log.Count("File not found"), 0);
    EXPECT_EQ(log.Count("Could not find sound"), 0);
  }
}

TEST_F(GameSoundTest, AMissingSoundPlaysTheCategorysDefaultAndLogsOnce) {
  LogCapture log;
  CRefPtr<CSoundBuffer> fx = sound->PlayFx("Creak");
  ASSERT_TRUE(fx);
  ASSERT_EQ(log.Count("Could not find sound"), 1);
  EXPECT_EQ(log.Count("File not found"), 0) << "the candidates are looked up quietly";
  for (const SLogRecord& record : log.Records()) {
    if (record.message.find("Could not find sound") == std::string::npos) continue;
    EXPECT_EQ(record.message, "Could not find sound: \"Creak\" !!!");
    EXPECT_EQ(record.function, "CGameSound::PlaySoundFromMemory");
    EXPECT_EQ(record.priority, 20000);
    EXPECT_TRUE(record.subLog.empty());
  }
  // What plays is the default effect.
  CManualClock clock(sound->GetEngine());
  clock.Step();
  const std::vector<int16_t> expected = RampFrames(2205, 5000);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), clock.Output().begin()));

  // A category without a default: an empty handle and no second message.
  log.Clear();
  EXPECT_FALSE(sound->PlayBackgroundFx("wind"));
  ASSERT_EQ(log.Count("Could not find sound"), 1);
  for (const SLogRecord& record : log.Records())
    if (record.message.find("Could not find sound") != std::string::npos)
      EXPECT_EQ(record.function, "CGameSound::PlayStreamingSoundFromMemory");
}

TEST_F(GameSoundTest, EachPlayUsesItsCategoryAndWay) {
  CRefPtr<CSoundBuffer> music = sound->PlayMusic("Menu");
  CRefPtr<CSoundBuffer> ambience = sound->PlayBackgroundFx("hall");
  CRefPtr<CSoundBuffer> talk = sound->PlayTalk("anything"); // falls back to the talks' default
  CRefPtr<CSoundBuffer> steps = sound->PlayFxLooped("door");
  CRefPtr<CSoundBuffer> click = sound->PlayUiFx("pushbutton", false);
  for (const auto* handle : {&music, &ambience, &talk, &steps, &click}) ASSERT_TRUE(*handle);
  EXPECT_EQ(sound->GetEngine().GetStats().streamSlotsUsed, 3);
  EXPECT_EQ(sound->GetEngine().GetStats().oneShotSounds, 2);
  EXPECT_TRUE(music->GetLoop());
  EXPECT_TRUE(ambience->GetLoop());
  EXPECT_FALSE(talk->GetLoop());
  EXPECT_TRUE(steps->GetLoop());
  EXPECT_FALSE(click->GetLoop());
  EXPECT_EQ(talk->GetLengthMs(), 100u) << "the WAVE default, tried before the Ogg one";
}

TEST_F(GameSoundTest, MusicFromThePackPlaysAsDecoded) {
  CRefPtr<CSoundBuffer> music = sound->PlayMusic("menu");
  ASSERT_TRUE(music);
  CManualClock clock(sound->GetEngine());
  clock.Steps(60); // 3 s: a dozen refills
  const std::vector<int16_t> whole =
      DecodeWhole(std::vector<uint8_t>(kMenuOgg.begin(), kMenuOgg.end()), true);
  EXPECT_TRUE(std::equal(clock.Output().begin(), clock.Output().end(), whole.begin()));
}

TEST_F(GameSoundTest, AfterInitEveryCategoryIsAtFullVolume) {
  for (int category = 0; category < SOUND_CATEGORY_COUNT; ++category) {
    EXPECT_EQ(sound->GetCategoryVolume(category), 100);
    EXPECT_EQ(sound->GetCategoryAttenuation(category), 0);
  }
}

TEST_F(GameSoundTest, CategoryVolumesSetTheAttenuationOfNewSoundsOnly) {
  CRefPtr<CSoundBuffer> before = sound->PlayFx("door");
  struct SCase {
    int percent;
    int expected;
  } cases[] = {{0, -10000}, {1, -5986}, {25, -1802}, {50, -901}, {100, 0}, {-5, -10000}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.percent);
    sound->SetCategoryVolume(c.percent, SOUND_CATEGORY_FX);
    EXPECT_EQ(sound->GetCategoryVolume(SOUND_CATEGORY_FX), c.percent);
    EXPECT_EQ(sound->GetCategoryAttenuation(SOUND_CATEGORY_FX), c.expected);
    CRefPtr<CSoundBuffer> fx = sound->PlayFx("door");
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->GetVolume(), c.expected);
    fx->Stop();
  }
  EXPECT_EQ(before->GetVolume(), 0) << "a sound already playing keeps its volume";
  EXPECT_EQ(sound->GetCategoryAttenuation(SOUND_CATEGORY_MUSIC), 0) << "other categories untouched";
  sound->SetCategoryVolume(30, 7); // no such category: ignored
  sound->SetCategoryVolume(50, SOUND_CATEGORY_MUSIC);
  CRefPtr<CSoundBuffer> music = sound->PlayMusic("menu");
  EXPECT_EQ(music->GetVolume(), -901);

  // Half volume on the mixed samples: -901 hundredths of a decibel is a gain of 10^(-901/2000).
  CManualClock clock(sound->GetEngine());
  before->Stop();
  clock.Step();
  const std::vector<int16_t> whole =
      DecodeWhole(std::vector<uint8_t>(kMenuOgg.begin(), kMenuOgg.end()), true);
  for (size_t i = 0; i < clock.Output().size(); ++i)
    ASSERT_NEAR(clock.Output()[i], whole[i] * std::pow(10.0, -901 / 2000.0), 1.5) << i;
}

TEST_F(GameSoundTest, ACategoryOutOfRangePlaysNothing) {
  LogCapture log;
  EXPECT_FALSE(sound->PlaySound("door", 5, false));
  EXPECT_FALSE(sound->PlayStreamingSound("menu", -1, true));
  EXPECT_EQ(log.Count("No sound category"), 2);
  EXPECT_EQ(sound->GetCategoryVolume(5), 0);
}

TEST_F(GameSoundTest, TheEditorFindsSoundFilesOnDiskOggFirst) {
  const std::string talks = (res / "Sounds/Talks/").string();
  EXPECT_EQ(sound->FindSoundFileOnDisk("default", SOUND_CATEGORY_TALKS), talks + "default.ogg");
  EXPECT_EQ(sound->FindSoundFileOnDisk("default.wav", SOUND_CATEGORY_TALKS), talks + "default.wav");
  EXPECT_EQ(sound->FindSoundFileOnDisk("DEFAULT.WAV", SOUND_CATEGORY_TALKS), talks + "default.wav");
  EXPECT_EQ(sound->FindSoundFileOnDisk("hall", SOUND_CATEGORY_MUSIC),
            (res / "Sounds/Music/Hall.ogg").string());
  EXPECT_EQ(sound->FindSoundFileOnDisk("door", SOUND_CATEGORY_FX), "") << "in the pack only";
  EXPECT_EQ(sound->FindSoundFileOnDisk("default", 11), "");
}

TEST_F(GameSoundTest, ReleaseShutsDownAndAFreshInstanceStartsAgain) {
  CRefPtr<CSoundBuffer> held = sound->PlayMusic("menu");
  sound->SetCategoryVolume(10, SOUND_CATEGORY_MUSIC);
  CGameSound::Release();
  CGameSound::Release();
  EXPECT_EQ(g_pGameSound, nullptr);
  EXPECT_FALSE(held->IsPlaying());
  held.Reset();
  sound = CGameSound::GetInstance();
  EXPECT_EQ(g_pGameSound, sound);
  ASSERT_TRUE(sound->Init(nullptr, ManualSetup()));
  EXPECT_EQ(sound->GetCategoryVolume(SOUND_CATEGORY_MUSIC), 100);
  EXPECT_TRUE(sound->PlayMusic("menu"));
}

// Without a sound device the front end still plays every sound, silently, for its length: a
// talk's handle lasts as long as its voice (which is how long its balloon shows).
TEST_F(GameSoundTest, WithoutADeviceATalkStillLastsAsLongAsItsVoice) {
  CGameSound::Release();
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  WriteFile(res / "Sounds/Talks/hello.wav", AsText(RampWave(0.5)));
  sound = CGameSound::GetInstance();
  EXPECT_TRUE(sound->Init(nullptr));
  EXPECT_FALSE(sound->GetEngine().IsDisabled());
  EXPECT_TRUE(sound->PlayFx("door"));
  EXPECT_TRUE(sound->PlayMusic("menu"));
  CRefPtr<CSoundBuffer> talk = sound->PlayTalk("hello");
  ASSERT_TRUE(talk);
  EXPECT_NEAR(double(talk->GetLengthMs()), 500.0, 2.0);
  const auto start = std::chrono::steady_clock::now();
  while (talk->IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(talk->IsPlaying());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(480));
  talk.Reset();
  CGameSound::Release();
  if (previous)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

namespace {

// The Ogg file with the rate of its identification header (the first page's only packet)
// set to rate, and the page's checksum (CRC-32, polynomial 0x04C11DB7, not reflected, over
// the page with its checksum zeroed) made right again.
std::string OggAtRate(std::string ogg, uint32_t rate) {
  for (int i = 0; i < 4; ++i) ogg[40 + size_t(i)] = char((rate >> (8 * i)) & 0xFF);
  size_t size = 27 + uint8_t(ogg[26]);
  for (size_t i = 0; i < uint8_t(ogg[26]); ++i) size += uint8_t(ogg[27 + i]);
  for (int i = 0; i < 4; ++i) ogg[22 + size_t(i)] = 0;
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= uint32_t(uint8_t(ogg[i])) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) ogg[22 + size_t(i)] = char((crc >> (8 * i)) & 0xFF);
  return ogg;
}

} // namespace

TEST_F(GameSoundTest, AVoiceThatCannotBePlayedSaysWhyAndFallsBackAsAMissingOne) {
  ASSERT_EQ(kNoiseOgg.compare(28, 7, "\x01vorbis"), 0);
  WriteFile(res / "Sounds/Talks/quay.ogg", OggAtRate(kNoiseOgg, 1));
  LogCapture log;
  CRefPtr<CSoundBuffer> talk = sound->PlayTalk("quay");
  // The reason, at warning level, naming the file read.
  const std::string reason = "Sound \"Sounds\\Talks\\quay.ogg\" cannot be played: its rate of 1 "
                             "Hz is outside the 100 to 200000 Hz the mixer plays";
  ASSERT_EQ(log.Count(reason), 1);
  for (const SLogRecord& record : log.Records())
    if (record.message.find(reason) != std::string::npos)
      EXPECT_EQ(record.priority, WARN_LOG_LEVEL);
  // The category's default speaks instead, so the balloon lasts as long as that voice, as it
  // does for a voice that is missing.
  ASSERT_TRUE(talk);
  EXPECT_EQ(talk->GetLengthMs(), 100u);
  EXPECT_TRUE(log.Contains("\"default\" of its category plays instead"));
}

// A sound played whole whose WAVE data would pass what such a sound may decode to is refused
// from its size and header, unread, and said once however often it is played; the length that
// counts is the smaller of the header's claim and what the file holds after it.
TEST_F(GameSoundTest, ALongWaveIsRefusedUnreadOnceAndOnlyByWhatItReallyHolds) {
  constexpr uint64_t kLong = 64ull << 20;
  const size_t dataAt = kDoorWave.find("data");
  ASSERT_NE(dataAt, std::string::npos);
  auto claiming = [&](uint64_t bytes) {
    std::string wave = kDoorWave;
    for (int i = 0; i < 4; ++i) wave[dataAt + 4 + size_t(i)] = char((bytes >> (8 * i)) & 0xff);
    return wave;
  };
  const stdfs::path fx = res / "Sounds/Fx";
  // Claims 64 MiB and (sparse) holds them: refused.
  WriteFile(fx / "long.wav", claiming(kLong));
  stdfs::resize_file(fx / "long.wav", dataAt + 8 + kLong);
  // Claims 64 MiB but holds 0.1 s: its file is small, it plays.
  WriteFile(fx / "liar.wav", claiming(kLong));
  // Holds 64 MiB after a header claiming 0.1 s: only the claim is samples, it plays.
  WriteFile(fx / "padded.wav", kDoorWave);
  stdfs::resize_file(fx / "padded.wav", kLong);

  LogCapture log;
  for (int play = 0; play < 3; ++play) ASSERT_TRUE(sound->PlayFx("long")) << "the default plays";
  EXPECT_EQ(log.Count("Sound \"Sounds\\Fx\\long.wav\" is not played: its samples take 67108864 "
                      "bytes, more than the 16777216 bytes a sound played whole may decode to"),
            1);
  std::vector<uint8_t> data;
  CGameSound::FindSound("long", SOUND_CATEGORY_FX, &data);
  EXPECT_EQ(data.size(), dataAt + 8 + kLong) << "a sound that streams is still read";
  for (const char* name : {"liar", "padded"}) {
    log.Clear();
    EXPECT_TRUE(sound->PlayFx(name)) << name;
    EXPECT_EQ(log.Count("is not played"), 0) << name;
  }
}
