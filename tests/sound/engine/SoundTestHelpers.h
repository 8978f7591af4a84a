#pragma once
// Helpers of the sound tests: WAVE images built in memory, whole-file decoding, and a
// manual clock that steps the engine as its threads would (mix 50 ms, refill, and every
// fourth step housekeeping), so every test is deterministic.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/audio/AudioMixer.h"
#include "sound/OggSoundFile.h"
#include "sound/SoundEngine.h"
#include "sound/WaveSoundFile.h"

namespace vt::test::sound {

inline constexpr int kStepFrames = 2205; // 50 ms at 44100 Hz
inline constexpr int kStepsPerHousekeeping = 4;

// A RIFF WAVE image of PCM samples as stored (bytes already in the file's sample format).
inline std::vector<uint8_t> MakeWave(uint16_t channels, uint32_t rate, uint16_t bits,
                                     const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> image;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) image.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    image.push_back(uint8_t(v));
    image.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) { image.insert(image.end(), t, t + 4); };
  const uint16_t block = uint16_t(channels * bits / 8);
  tag("RIFF");
  put32(uint32_t(4 + 8 + 16 + 8 + samples.size()));
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(channels);
  put32(rate);
  put32(rate * block);
  put16(block);
  put16(bits);
  tag("data");
  put32(uint32_t(samples.size()));
  image.insert(image.end(), samples.begin(), samples.end());
  return image;
}

// Stereo 16-bit frames whose every frame differs from its neighbours for minutes, so a
// dropped, repeated or shifted frame shows: left counts up, right counts down by another step.
inline std::vector<int16_t> RampFrames(uint32_t frames, uint32_t start = 0) {
  std::vector<int16_t> samples;
  samples.reserve(size_t(frames) * 2);
  for (uint32_t n = start; n < start + frames; ++n) {
    samples.push_back(int16_t(1 + n % 30011));
    samples.push_back(int16_t(-1 - int32_t((n * 7) % 29989)));
  }
  return samples;
}

inline std::vector<uint8_t> AsBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// A 44100 Hz stereo 16-bit WAVE image of the ramp, seconds long.
inline std::vector<uint8_t> RampWave(double seconds) {
  return MakeWave(2, 44100, 16, AsBytes(RampFrames(uint32_t(seconds * 44100 + 0.5))));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  const std::string text = vt::test::ReadFile(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Every decoded sample of a sound file image, as 16-bit samples.
inline std::vector<int16_t> DecodeWhole(std::vector<uint8_t> image, bool isOgg) {
  std::unique_ptr<CSoundFile> file;
  if (isOgg)
    file = std::make_unique<COggSoundFile>();
  else
    file = std::make_unique<CWaveSoundFile>();
  if (vt::audio::Failed(file->OpenFromMemory(std::move(image), nullptr, kSoundFileRead))) return {};
  std::vector<uint8_t> bytes(file->GetSize());
  uint32_t read = 0;
  file->Read(bytes.data(), uint32_t(bytes.size()), &read);
  bytes.resize(read);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Steps an engine in manual mode and keeps everything it mixed.
class CManualClock {
public:
  explicit CManualClock(CSoundEngine& engine) : m_engine(engine) {}

  void Step() {
    const size_t at = m_output.size();
    m_output.resize(at + size_t(kStepFrames) * 2);
    m_engine.GetMixer()->Mix(m_output.data() + at, kStepFrames);
    m_engine.RefillPass();
    if (++m_steps % kStepsPerHousekeeping == 0) m_engine.HousekeepingPass();
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }
  // Steps until the buffer stops playing (at most maxSteps); returns the steps taken.
  int StepUntilStopped(const CSoundBuffer& buffer, int maxSteps) {
    int taken = 0;
    while (buffer.IsPlaying() && taken < maxSteps) {
      Step();
      ++taken;
    }
    return taken;
  }
  const std::vector<int16_t>& Output() const { return m_output; }
  int StepCount() const { return m_steps; }

private:
  CSoundEngine& m_engine;
  std::vector<int16_t> m_output;
  int m_steps = 0;
};

inline SSoundEngineSetup ManualSetup() {
  SSoundEngineSetup setup;
  setup.openDevice = false;
  setup.startThreads = false;
  return setup;
}

inline bool AllZero(const std::vector<int16_t>& samples, size_t from, size_t to) {
  for (size_t i = from; i < to && i < samples.size(); ++i)
    if (samples[i] != 0) return false;
  return true;
}

} // namespace vt::test::sound
