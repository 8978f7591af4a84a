// The SDL output over the mixer, on SDL's dummy audio driver (the tests run with
// SDL_AUDIODRIVER=dummy): the device's own thread pulls the mix in real time.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/AlsaErrors.h"
#include "platform/audio/AudioDevice.h"
#include "platform/log/Loging.h"

using namespace vt::audio;
using namespace std::chrono_literals;

namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

std::unique_ptr<CAudioBuffer> ToneBuffer(CAudioMixer& mixer, uint32_t frames) {
  const SWaveFormat format = SWaveFormat::Pcm(2, 44100, 16);
  std::unique_ptr<CAudioBuffer> buffer;
  EXPECT_EQ(mixer.CreateBuffer(&format, frames * 4, kCapsCtrlVolume, &buffer), S_OK);
  return buffer;
}

bool IsPlaying(const CAudioBuffer& buffer) {
  uint32_t status = 0;
  buffer.GetStatus(&status);
  return status & kStatusPlaying;
}

} // namespace

TEST_F(AudioDeviceTest, PlaysABufferToItsEndInRealTime) {
  auto mixer = CAudioMixer::Create();
  CAudioDevice device;
  ASSERT_TRUE(device.Open(mixer));
  EXPECT_TRUE(device.IsOpen());
  EXPECT_FALSE(device.IsLost());
  EXPECT_FALSE(device.GetDriverName().empty());

  auto buffer = ToneBuffer(*mixer, 4410); // 0.1 s
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(buffer->Play(0), S_OK);
  while (IsPlaying(*buffer) && std::chrono::steady_clock::now() - start < 60s)
    std::this_thread::sleep_for(5ms);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(IsPlaying(*buffer)) << "the device pulled the mix";
  EXPECT_GE(elapsed, 60ms) << "not faster than real time";
  device.Close();
}

TEST_F(AudioDeviceTest, CloseIsIdempotentAndBuffersSurviveIt) {
  auto mixer = CAudioMixer::Create();
  auto buffer = ToneBuffer(*mixer, 44100);
  {
    CAudioDevice device;
    ASSERT_TRUE(device.Open(mixer));
    ASSERT_TRUE(device.Open(mixer)) << "reopening closes first";
    buffer->Play(kPlayLooping);
    std::this_thread::sleep_for(30ms);
    device.Close();
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_TRUE(device.GetDriverName().empty());
  } // the destructor after Close does nothing
  EXPECT_EQ(buffer->SetVolume(-100), S_OK);
  std::vector<int16_t> out(64);
  mixer->Mix(out.data(), 32); // a device-less pull still works
  buffer.reset();
  EXPECT_EQ(mixer->GetBufferCount(), 0);
}

TEST_F(AudioDeviceTest, OpeningWithoutAMixerFails) {
  CAudioDevice device;
  EXPECT_FALSE(device.Open(nullptr));
  EXPECT_FALSE(device.IsOpen());
}

// Without a sound device the silent output pulls the mix at the clock's pace: a buffer plays
// its length (less the two 10 ms periods a late wake may mix at once) and stops by itself,
// and closing stops the thread.
TEST_F(AudioDeviceTest, TheSilentOutputPlaysABufferForItsLength) {
  auto mixer = CAudioMixer::Create();
  CAudioDevice device;
  EXPECT_FALSE(device.OpenSilent(nullptr));
  ASSERT_TRUE(device.OpenSilent(mixer));
  EXPECT_TRUE(device.IsSilent());
  EXPECT_FALSE(device.IsOpen());
  EXPECT_FALSE(device.IsLost());
  auto buffer = ToneBuffer(*mixer, 8820); // 0.2 s
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(buffer->Play(0), S_OK);
  while (IsPlaying(*buffer) && std::chrono::steady_clock::now() - start < 10s)
    std::this_thread::sleep_for(2ms);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(IsPlaying(*buffer)) << "the silent output pulled the mix";
  EXPECT_GE(elapsed, 180ms) << "not faster than real time";
  device.Close();
  EXPECT_FALSE(device.IsSilent());
  device.Close();
}

// The stepped silent output has no thread: a buffer moves only by the frames its owner mixes,
// and ends on the very frame its length is reached.
TEST_F(AudioDeviceTest, TheSteppedSilentOutputMovesOnlyWhenTold) {
  auto mixer = CAudioMixer::Create();
  CAudioDevice device;
  EXPECT_FALSE(device.MixSilent(100)) << "nothing is open";
  ASSERT_TRUE(device.OpenSilent(mixer, ESilentPace::Stepped));
  EXPECT_TRUE(device.IsSilent());
  EXPECT_TRUE(device.IsStepped());
  EXPECT_FALSE(device.IsOpen());
  auto buffer = ToneBuffer(*mixer, 8820);
  ASSERT_EQ(buffer->Play(0), S_OK);
  ASSERT_TRUE(device.MixSilent(8819));
  EXPECT_TRUE(IsPlaying(*buffer)) << "one frame is left";
  ASSERT_TRUE(device.MixSilent(1));
  EXPECT_FALSE(IsPlaying(*buffer));
  device.Close();
  EXPECT_FALSE(device.IsSilent());
  EXPECT_FALSE(device.IsStepped());
  EXPECT_FALSE(device.MixSilent(100));
}

// ALSA's own error lines go into the log, not onto the terminal: on a machine without a sound
// device SDL's first try (ALSA's "default" device) would otherwise print several at every start.
// They are logged at the debug level, so an editor-enabled run, whose log (information and up)
// is written on the terminal, does not print them either.
TEST(AlsaErrors, AnUnknownDeviceIsLoggedNotPrinted) {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW);
  if (!alsa) GTEST_SKIP() << "no ALSA library on this machine";
  using PcmOpen = int (*)(void** pcm, const char* name, int stream, int mode);
  using PcmClose = int (*)(void* pcm);
  auto open = reinterpret_cast<PcmOpen>(dlsym(alsa, "snd_pcm_open"));
  auto close = reinterpret_cast<PcmClose>(dlsym(alsa, "snd_pcm_close"));
  ASSERT_NE(open, nullptr);

  CLoging* log = CLoging::GetInstance();
  std::vector<std::string> logged;
  const int observer =
      log->AddObserver([&](const SLogRecord& record) { logged.push_back(record.message); });
  vt::audio::RouteAlsaErrorsToLog();
  vt::audio::RouteAlsaErrorsToLog(); // a second call changes nothing
  const auto named = [&logged] {
    bool found = false;
    for (const std::string& line : logged)
      found = found || line.find("vt_no_such_device") != std::string::npos;
    return found;
  };

  // The root log at the information level writes on standard error, as in an editor-enabled run.
  for (const int priority : {INFO_LOG_LEVEL, DEBUG_LOG_LEVEL}) {
    SCOPED_TRACE(priority);
    logged.clear();
    log->SetLoggerPriority(nullptr, priority);
    testing::internal::CaptureStderr();
    void* pcm = nullptr;
    const int result = open(&pcm, "vt_no_such_device", 0 /* playback */, 0);
    const std::string printed = testing::internal::GetCapturedStderr();
    if (result == 0 && pcm && close) close(pcm);
    EXPECT_LT(result, 0);
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    if (priority == INFO_LOG_LEVEL) {
      EXPECT_EQ(printed.find("vt_no_such_device"), std::string::npos) << printed;
      EXPECT_FALSE(named());
    } else {
      EXPECT_TRUE(named()) << "ALSA's error about the unknown device is in the debug log";
    }
  }
  log->SetLoggerPriority(nullptr, INFO_LOG_LEVEL);
  log->RemoveObserver(observer);
  dlclose(alsa);
}
