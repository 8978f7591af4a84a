// The software mixer.
//
// Locks, always taken in this order and never the other way round:
//   1. a buffer's lock mutex (CAudioBuffer::m_lockMutex: its Lock/Unlock state);
//   2. the mixer lock (CAudioMixer::m_mutex: the voice list and every buffer's play state,
//      samples and notifications).
// The audio callback (Mix) takes only the mixer lock, for one period at most. Inside it
// nothing allocates, frees, logs, decodes or waits on any other lock: the accumulator is a
// member array, voices are raw pointers that buffers add and remove themselves (on their
// own threads, under the same lock), and notification events are set with an atomic store.
// Callers above the audio layer (the sound engine's own mutex, a sound buffer's mutex) take
// their locks before calling in, so the mixer lock is always the innermost.

#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <limits>

namespace vt::audio {

std::shared_ptr<CAudioMixer> CAudioMixer::Create(uint32_t outputRate) {
  return std::shared_ptr<CAudioMixer>(new CAudioMixer(outputRate ? outputRate : kOutputRate));
}

CAudioMixer::CAudioMixer(uint32_t outputRate) : m_outputRate(outputRate) { m_voices.reserve(64); }

CAudioMixer::~CAudioMixer() = default;

namespace {

HRESULT CheckFormat(const SWaveFormat& format) {
  if (!format.IsPcm()) return DSERR_BADFORMAT;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return DSERR_BADFORMAT;
  if (format.channels != 1 && format.channels != 2) return DSERR_BADFORMAT;
  if (format.samplesPerSec < kFrequencyMin || format.samplesPerSec > kFrequencyMax)
    return DSERR_BADFORMAT;
  if (format.blockAlign != format.channels * format.bitsPerSample / 8) return DSERR_BADFORMAT;
  return S_OK;
}

} // namespace

HRESULT CAudioMixer::CreateBuffer(const SWaveFormat* format, uint32_t bytes, uint32_t caps,
                                  std::unique_ptr<CAudioBuffer>* out) {
  if (!out) return E_INVALIDARG;
  out->reset();
  if (!format) return E_INVALIDARG;
  if (HRESULT result = CheckFormat(*format); Failed(result)) return result;
  if (bytes < kBufferBytesMin || bytes > kBufferBytesMax || bytes % format->blockAlign != 0)
    return E_INVALIDARG;
  out->reset(new CAudioBuffer(shared_from_this(), *format, bytes, caps));
  AddVoice(out->get());
  return S_OK;
}

HRESULT CAudioMixer::CreateBufferFrom(const SWaveFormat* format, std::vector<uint8_t> samples,
                                      uint32_t caps, std::unique_ptr<CAudioBuffer>* out) {
  if (!out) return E_INVALIDARG;
  out->reset();
  if (!format) return E_INVALIDARG;
  if (HRESULT result = CheckFormat(*format); Failed(result)) return result;
  const size_t bytes = samples.size();
  if (bytes < kBufferBytesMin || bytes > kBufferBytesMax || bytes % format->blockAlign != 0)
    return E_INVALIDARG;
  out->reset(new CAudioBuffer(shared_from_this(), *format, std::move(samples), caps));
  AddVoice(out->get());
  return S_OK;
}

void CAudioMixer::AddVoice(CAudioBuffer* buffer) {
  std::lock_guard lock(m_mutex);
  m_voices.push_back(buffer);
}

void CAudioMixer::RemoveVoice(CAudioBuffer* buffer) {
  std::lock_guard lock(m_mutex);
  std::erase(m_voices, buffer);
}

int CAudioMixer::GetBufferCount() const {
  std::lock_guard lock(m_mutex);
  return int(m_voices.size());
}

void CAudioMixer::MarkAllBuffersLost(int failingRestores) {
  std::lock_guard lock(m_mutex);
  for (CAudioBuffer* voice : m_voices) voice->MarkLostLocked(failingRestores);
}

void CAudioMixer::Mix(int16_t* out, int frames) {
  std::lock_guard lock(m_mutex);
  while (frames > 0) {
    const int chunk = std::min(frames, kChunkFrames);
    std::fill_n(m_accumulator, chunk * kOutputChannels, 0);
    for (CAudioBuffer* voice : m_voices)
      if (voice->m_playing) voice->MixInto(m_accumulator, chunk, m_outputRate);
    for (int i = 0; i < chunk * kOutputChannels; ++i)
      out[i] = int16_t(std::clamp<int32_t>(m_accumulator[i], std::numeric_limits<int16_t>::min(),
                                           std::numeric_limits<int16_t>::max()));
    out += chunk * kOutputChannels;
    frames -= chunk;
  }
}

} // namespace vt::audio
