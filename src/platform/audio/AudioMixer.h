#pragma once
// The software mixer: plays any number of secondary buffers (CAudioBuffer) into one
// 16-bit stereo stream at the output rate (44100 Hz). The SDL output (CAudioDevice) pulls
// from Mix on its audio thread; tests and tools pull from Mix directly, with or without a
// device, and get the same samples every time.
//
// Mixing rules (integer fixed point, so the result is the same on every machine):
//   - positions are 32.32 fixed-point frames; the step per output frame is
//     frequency / output rate; samples between two frames are interpolated linearly;
//     a buffer at the output rate passes through sample for sample;
//   - 8-bit samples are unsigned (0x80 silence) and become (u8 - 128) << 8; 16-bit samples
//     are signed little-endian; a mono buffer plays at full level on both channels;
//   - gains are Q16 (unity 65536 exactly); the voices are summed in 32 bits and the sum is
//     saturated to 16 bits once per output sample.
// Mix never allocates, frees, logs, decodes or waits on anything but the mixer's own lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioResult.h"
#include "platform/audio/WaveFormat.h"

namespace vt::audio {

inline constexpr uint32_t kOutputRate = 44100;
inline constexpr int kOutputChannels = 2;

class CAudioMixer : public std::enable_shared_from_this<CAudioMixer> {
public:
  static std::shared_ptr<CAudioMixer> Create(uint32_t outputRate = kOutputRate);
  ~CAudioMixer();
  CAudioMixer(const CAudioMixer&) = delete;
  CAudioMixer& operator=(const CAudioMixer&) = delete;

  // A new, stopped buffer of bytes bytes in the given format, filled with silence.
  // Accepted: PCM (tag 1 or extensible PCM), 8 or 16 bits, 1 or 2 channels, 100 .. 200000 Hz,
  // blockAlign = channels x bits / 8, kBufferBytesMin .. kBufferBytesMax bytes in whole
  // frames. A null format or out gives E_INVALIDARG; any other format DSERR_BADFORMAT; a bad
  // size E_INVALIDARG. The buffer keeps the mixer alive and may outlive every device.
  HRESULT CreateBuffer(const SWaveFormat* format, uint32_t bytes, uint32_t caps,
                       std::unique_ptr<CAudioBuffer>* out);
  // A new, stopped buffer that takes over samples (decoded whole) as its contents: no silence
  // written first and no copy through Lock, so a sound costs its size once. The same checks
  // and results as CreateBuffer, the size being samples.size().
  HRESULT CreateBufferFrom(const SWaveFormat* format, std::vector<uint8_t> samples, uint32_t caps,
                           std::unique_ptr<CAudioBuffer>* out);

  // Writes frames interleaved stereo frames (2 x frames samples) of the current mix and
  // advances every playing buffer. Called by the device's audio thread or by tests.
  void Mix(int16_t* out, int frames);

  // Marks every live buffer lost (the output device went away).
  void MarkAllBuffersLost(int failingRestores = 0);

  uint32_t GetOutputRate() const { return m_outputRate; }
  // Number of live buffers.
  int GetBufferCount() const;

private:
  friend class CAudioBuffer;
  explicit CAudioMixer(uint32_t outputRate);
  void AddVoice(CAudioBuffer* buffer);
  void RemoveVoice(CAudioBuffer* buffer);

  static constexpr int kChunkFrames = 1024;

  const uint32_t m_outputRate;
  mutable std::mutex m_mutex; // the mixer lock; see the top of AudioMixer.cpp
  std::vector<CAudioBuffer*> m_voices;
  int32_t m_accumulator[kChunkFrames * kOutputChannels] = {};
};

} // namespace vt::audio
