// A secondary buffer of the software mixer. The lock order is written at the top of
// AudioMixer.cpp: this buffer's lock mutex, then the mixer lock.

#include "platform/audio/AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioMixer.h"

namespace vt::audio {

namespace {

// Gains are Q16 from 0 to this value; MixFrames multiplies by them and shifts right by 16.
constexpr int32_t kUnityGain = 65536;
// A lock scratch bigger than this (a whole one-shot sound) is freed at Unlock; a stream's
// halves are smaller and keep theirs for the next refill.
constexpr size_t kScratchKeepBytes = 256 * 1024;

// Q16 gain of an attenuation in hundredths of a decibel: 10^(att / 2000); silent at -10000.
int32_t GainFromAttenuation(int32_t attenuation) {
  // At -10000 the formula would round 0.655 up to 1, so silence needs its own case; MixInto tests
  // for exactly 0.
  if (attenuation <= kVolumeMin) return 0;
  if (attenuation >= 0) return kUnityGain;
  // At -2000 (20 dB down) this is 65536 * 0.1, rounded to 6554.
  return int32_t(std::lround(kUnityGain * std::pow(10.0, attenuation / 2000.0)));
}

// Reads one sample, widened to the signed 16-bit range. index counts samples, not frames, so
// callers multiply the frame by the channel count first.
template <int Bits> inline int32_t Sample(const uint8_t* data, size_t index) {
  if constexpr (Bits == 8) {
    // 8-bit PCM is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    return (int32_t(data[index]) - 128) * 256;
  } else {
    int16_t value;
    std::memcpy(&value, data + index * 2, sizeof value); // little-endian host
    return value;
  }
}

// Moves from a towards b by fraction16 / 65536: 100, 200 and 16384 give 125. The product is 64-bit
// because a difference of up to 65535 times the fraction can overflow 32 bits.
inline int32_t Interpolate(int32_t a, int32_t b, uint32_t fraction16) {
  return a + int32_t((int64_t(b - a) * fraction16) >> 16);
}

} // namespace

// Starts out as silence. The division relies on CreateBuffer having checked blockAlign first.
CAudioBuffer::CAudioBuffer(std::shared_ptr<CAudioMixer> mixer, const SWaveFormat& format,
                           uint32_t bytes, uint32_t caps)
    : m_mixer(std::move(mixer)), m_format(format), m_size(bytes), m_caps(caps),
      m_frameCount(bytes / format.blockAlign), m_data(bytes, format.SilenceByte()) {}

// m_size and m_frameCount are declared before m_data, so they are set before the move empties the
// vector; declaring m_data first would make both 0.
CAudioBuffer::CAudioBuffer(std::shared_ptr<CAudioMixer> mixer, const SWaveFormat& format,
                           std::vector<uint8_t> samples, uint32_t caps)
    : m_mixer(std::move(mixer)), m_format(format), m_size(uint32_t(samples.size())), m_caps(caps),
      m_frameCount(uint32_t(samples.size()) / format.blockAlign), m_data(std::move(samples)) {}

// RemoveVoice takes the mixer lock, so it waits for a running Mix; afterwards the mixer holds no
// pointer to this buffer. Stop notifications are not fired.
CAudioBuffer::~CAudioBuffer() { m_mixer->RemoveVoice(this); }

// ---- Writing ---------------------------------------------------------------------------

HRESULT CAudioBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                           void** part2, uint32_t* bytes2, uint32_t flags) {
  if (!part1 || !bytes1) return E_INVALIDARG;
  *part1 = nullptr;
  *bytes1 = 0;
  if (part2) *part2 = nullptr;
  if (bytes2) *bytes2 = 0;

  std::lock_guard stateLock(m_lockMutex);
  if (m_locked) return DSERR_INVALIDCALL;
  std::unique_lock mixerLock(m_mixer->m_mutex);
  if (m_lost) return DSERR_BUFFERLOST;
  if (flags & kLockEntireBuffer) {
    offset = 0;
    bytes = m_size;
  } else if (flags & kLockFromWriteCursor) {
    uint32_t play = PlayCursorLocked();
    offset = m_playing ? (play + m_format.blockAlign) % m_size : play;
  }
  if (offset >= m_size || bytes == 0 || bytes > m_size) return E_INVALIDARG;

  // With a 1000-byte buffer, offset 900 and 300 bytes asked for, first is 100 and second 200;
  // without part2 or bytes2 those 200 are dropped.
  const uint32_t first = std::min(bytes, m_size - offset);
  const uint32_t second = (part2 && bytes2) ? bytes - first : 0;
  mixerLock.unlock();
  // offset stays valid while the mixer runs on because m_size is constant, and m_lockMutex, still
  // held, keeps another Lock or Unlock off the scratch.
  m_scratch.resize(size_t(first) + second); // allocation outside the mixer lock
  mixerLock.lock();
  std::memcpy(m_scratch.data(), m_data.data() + offset, first);
  if (second) std::memcpy(m_scratch.data() + first, m_data.data(), second);
  mixerLock.unlock();

  m_locked = true;
  m_lockOffset = offset;
  m_lockBytes1 = first;
  m_lockBytes2 = second;
  *part1 = m_scratch.data();
  *bytes1 = first;
  if (second) {
    *part2 = m_scratch.data() + first;
    *bytes2 = second;
  }
  return S_OK;
}

HRESULT CAudioBuffer::Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
  std::lock_guard stateLock(m_lockMutex);
  if (!m_locked) return DSERR_INVALIDCALL;
  if (part1 != m_scratch.data() || bytes1 > m_lockBytes1) return E_INVALIDARG;
  if (part2 && (part2 != m_scratch.data() + m_lockBytes1 || bytes2 > m_lockBytes2))
    return E_INVALIDARG;
  if (!part2) bytes2 = 0;

  HRESULT result = S_OK;
  {
    std::lock_guard mixerLock(m_mixer->m_mutex);
    if (m_lost) {
      result = DSERR_BUFFERLOST;
    } else {
      std::memcpy(m_data.data() + m_lockOffset, m_scratch.data(), bytes1);
      if (bytes2) std::memcpy(m_data.data(), m_scratch.data() + m_lockBytes1, bytes2);
    }
  }
  // Reached after a loss too: the lock is over and the written bytes are discarded, so the caller
  // must Restore and Lock again.
  m_locked = false;
  // Swapping with an empty vector releases the memory, which clear would not. The capacity is
  // tested because resizing to a smaller region keeps the earlier, larger block.
  if (m_scratch.capacity() > kScratchKeepBytes) std::vector<uint8_t>().swap(m_scratch);
  return result;
}

// ---- Playing ---------------------------------------------------------------------------

HRESULT CAudioBuffer::Play(uint32_t flags) {
  std::lock_guard lock(m_mixer->m_mutex);
  if (m_lost) return DSERR_BUFFERLOST;
  m_playing = true;
  m_looping = (flags & kPlayLooping) != 0;
  return S_OK;
}

HRESULT CAudioBuffer::Stop() {
  std::lock_guard lock(m_mixer->m_mutex);
  if (m_playing) {
    m_playing = false;
    FireStopNotifications();
  }
  return S_OK;
}

HRESULT CAudioBuffer::GetStatus(uint32_t* status) const {
  if (!status) return E_INVALIDARG;
  std::lock_guard lock(m_mixer->m_mutex);
  *status = (m_playing ? kStatusPlaying : 0) | (m_playing && m_looping ? kStatusLooping : 0) |
            (m_lost ? kStatusBufferLost : 0);
  return S_OK;
}

// Needs the mixer lock. The upper 32 bits of m_position are whole frames and the fraction is
// dropped: position 5.5 with 4-byte frames gives byte 20.
uint32_t CAudioBuffer::PlayCursorLocked() const {
  return uint32_t(m_position >> 32) * m_format.blockAlign;
}

HRESULT CAudioBuffer::GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) const {
  std::lock_guard lock(m_mixer->m_mutex);
  const uint32_t play = PlayCursorLocked();
  if (playCursor) *playCursor = play;
  if (writeCursor) *writeCursor = m_playing ? (play + m_format.blockAlign) % m_size : play;
  return S_OK;
}

HRESULT CAudioBuffer::SetCurrentPosition(uint32_t offset) {
  // Keeps m_position below the end of the buffer, which MixFrames relies on to get a segment of at
  // least one frame.
  if (offset >= m_size) return E_INVALIDARG;
  std::lock_guard lock(m_mixer->m_mutex);
  m_position = uint64_t(offset / m_format.blockAlign) << 32;
  return S_OK;
}

// ---- Controls --------------------------------------------------------------------------

void CAudioBuffer::UpdateGains() {
  // The channel away from the pan side is attenuated by |pan| on top of the volume.
  m_gainLeft = GainFromAttenuation(m_volume - std::max(m_pan, 0));
  // The sum may fall below -10000, which GainFromAttenuation turns into 0. Volume -1000 with pan
  // -600 leaves the left at -1000 and puts the right at -1600, a gain of 10387.
  m_gainRight = GainFromAttenuation(m_volume + std::min(m_pan, 0));
}

HRESULT CAudioBuffer::SetVolume(int32_t volume) {
  if (!(m_caps & kCapsCtrlVolume)) return DSERR_CONTROLUNAVAIL;
  if (volume < kVolumeMin || volume > kVolumeMax) return E_INVALIDARG;
  std::lock_guard lock(m_mixer->m_mutex);
  m_volume = volume;
  // Done under the same lock as the change, so a Mix never combines a new volume with old gains.
  UpdateGains();
  return S_OK;
}

HRESULT CAudioBuffer::GetVolume(int32_t* volume) const {
  if (!(m_caps & kCapsCtrlVolume)) return DSERR_CONTROLUNAVAIL;
  if (!volume) return E_INVALIDARG;
  std::lock_guard lock(m_mixer->m_mutex);
  *volume = m_volume;
  return S_OK;
}

HRESULT CAudioBuffer::SetPan(int32_t pan) {
  if (!(m_caps & kCapsCtrlPan)) return DSERR_CONTROLUNAVAIL;
  if (pan < kPanLeft || pan > kPanRight) return E_INVALIDARG;
  std::lock_guard lock(m_mixer->m_mutex);
  m_pan = pan;
  UpdateGains();
  return S_OK;
}

HRESULT CAudioBuffer::GetPan(int32_t* pan) const {
  if (!(m_caps & kCapsCtrlPan)) return DSERR_CONTROLUNAVAIL;
  if (!pan) return E_INVALIDARG;
  std::lock_guard lock(m_mixer->m_mutex);
  *pan = m_pan;
  return S_OK;
}

HRESULT CAudioBuffer::SetFrequency(uint32_t frequency) {
  if (!(m_caps & kCapsCtrlFrequency)) return DSERR_CONTROLUNAVAIL;
  if (frequency != kFrequencyOriginal && (frequency < kFrequencyMin || frequency > kFrequencyMax))
    return E_INVALIDARG;
  std::lock_guard lock(m_mixer->m_mutex);
  // MixFrames derives its step from this on its next call, so a playing buffer changes speed
  // without its cursor jumping.
  m_frequency = frequency;
  return S_OK;
}

HRESULT CAudioBuffer::GetFrequency(uint32_t* frequency) const {
  if (!(m_caps & kCapsCtrlFrequency)) return DSERR_CONTROLUNAVAIL;
  if (!frequency) return E_INVALIDARG;
  std::lock_guard lock(m_mixer->m_mutex);
  *frequency = m_frequency ? m_frequency : m_format.samplesPerSec;
  return S_OK;
}

HRESULT CAudioBuffer::SetNotificationPositions(std::span<const SAudioNotify> positions) {
  if (!(m_caps & kCapsCtrlPositionNotify)) return DSERR_CONTROLUNAVAIL;
  for (const SAudioNotify& notify : positions)
    if (!notify.event || (notify.offset >= m_size && notify.offset != kNotifyOnStop))
      return E_INVALIDARG;
  // Built and destroyed outside the mixer lock: the callback must never free.
  std::vector<SAudioNotify> replacement(positions.begin(), positions.end());
  {
    std::lock_guard lock(m_mixer->m_mutex);
    if (m_playing) return DSERR_INVALIDCALL;
    m_notifications.swap(replacement);
  }
  return S_OK;
}

// ---- Loss ------------------------------------------------------------------------------

void CAudioBuffer::MarkLostLocked(int failingRestores) {
  if (m_playing) {
    m_playing = false;
    FireStopNotifications();
  }
  m_lost = true;
  m_failingRestores = std::max(failingRestores, 0);
  std::fill(m_data.begin(), m_data.end(), m_format.SilenceByte());
  m_position = 0;
}

void CAudioBuffer::MarkLost(int failingRestores) {
  std::lock_guard lock(m_mixer->m_mutex);
  MarkLostLocked(failingRestores);
}

HRESULT CAudioBuffer::Restore() {
  std::lock_guard lock(m_mixer->m_mutex);
  if (!m_lost) return S_OK;
  // After MarkLost(2) the first two calls fail and the third succeeds. The buffer comes back
  // stopped, still holding silence.
  if (m_failingRestores > 0) {
    --m_failingRestores;
    return DSERR_BUFFERLOST;
  }
  m_lost = false;
  return S_OK;
}

// ---- Mixing (mixer lock held) ----------------------------------------------------------

void CAudioBuffer::FireNotifications(uint32_t firstFrame, uint32_t endFrame) {
  for (const SAudioNotify& notify : m_notifications) {
    if (notify.offset == kNotifyOnStop) continue;
    const uint32_t frame = notify.offset / m_format.blockAlign;
    // The range is half open, so a frame fires once the cursor has left it. A segment from 5.0 to
    // 5.5 covers none, and the next from 5.5 to 7.0 covers frames 5 and 6.
    if (frame >= firstFrame && frame < endFrame) notify.event->Set();
  }
}

void CAudioBuffer::FireStopNotifications() {
  for (const SAudioNotify& notify : m_notifications)
    if (notify.offset == kNotifyOnStop) notify.event->Set();
}

void CAudioBuffer::MixInto(int32_t* accumulator, int frames, uint32_t outputRate) {
  if (m_gainLeft == 0 && m_gainRight == 0) {
    // Silent: only the position moves, exactly as if it were mixed.
    MixFrames<0, 0>(accumulator, frames, outputRate);
    return;
  }
  // Bits and channels as one number, 8-bit stereo being 82. CheckFormat admits four formats, so
  // the default case is 162, 16-bit stereo.
  const int kind = m_format.bitsPerSample * 10 + m_format.channels;
  switch (kind) {
  case 81: MixFrames<8, 1>(accumulator, frames, outputRate); break;
  case 82: MixFrames<8, 2>(accumulator, frames, outputRate); break;
  case 161: MixFrames<16, 1>(accumulator, frames, outputRate); break;
  default: MixFrames<16, 2>(accumulator, frames, outputRate); break;
  }
}

// Mixes frames output frames of this voice into the accumulator, segment by segment: a
// segment ends at the end of the buffer, where a looping voice wraps and any other stops.
// Bits == 0 advances the position without adding anything.
template <int Bits, int Channels>
void CAudioBuffer::MixFrames(int32_t* accumulator, int frames, uint32_t outputRate) {
  const uint32_t rate = m_frequency ? m_frequency : m_format.samplesPerSec;
  // Buffer frames per output frame in 32.32 fixed point: 22050 Hz into a 44100 Hz output steps by
  // 0.5.
  const uint64_t step = (uint64_t(rate) << 32) / outputRate;
  const uint64_t end = uint64_t(m_frameCount) << 32;
  const uint8_t* data = m_data.data();
  const int32_t gainLeft = m_gainLeft;
  const int32_t gainRight = m_gainRight;
  int32_t* out = accumulator;

  while (frames > 0 && m_playing) {
    const uint64_t startPosition = m_position;
    // Rounds up to the number of output frames that start before the end: with 10 frames in the
    // buffer and a step of 3, four are produced, at 0, 3, 6 and 9. m_position is below end here,
    // so the segment is at least 1 and the loop advances.
    const uint64_t segment =
        std::min<uint64_t>(uint64_t(frames), (end - m_position + step - 1) / step);
    if constexpr (Bits != 0) {
      uint64_t position = m_position;
      for (uint64_t i = 0; i < segment; ++i, out += 2, position += step) {
        const uint32_t index = uint32_t(position >> 32);
        const uint32_t fraction = uint32_t(position >> 16) & 0xFFFF;
        int32_t left = Sample<Bits>(data, size_t(index) * Channels);
        int32_t right = Channels == 2 ? Sample<Bits>(data, size_t(index) * Channels + 1) : left;
        if (fraction) {
          uint32_t next = index + 1;
          // After the last frame a loop blends into frame 0 so that the seam is smooth; a one-shot
          // has no next frame and holds its last.
          if (next >= m_frameCount) next = m_looping ? 0 : index;
          const int32_t nextLeft = Sample<Bits>(data, size_t(next) * Channels);
          const int32_t nextRight =
              Channels == 2 ? Sample<Bits>(data, size_t(next) * Channels + 1) : nextLeft;
          left = Interpolate(left, nextLeft, fraction);
          right = Interpolate(right, nextRight, fraction);
        }
        // A sample is at least -32768 and a gain at most 65536, so the product just fits 32 bits.
        // Mix clamps to 16 bits after adding all voices.
        out[0] += (left * gainLeft) >> 16;
        out[1] += (right * gainRight) >> 16;
      }
    } else {
      out += 2 * segment;
    }
    m_position += segment * step;
    frames -= int(segment);

    const uint32_t firstFrame = uint32_t(startPosition >> 32);
    // The last step can overshoot: 9 plus a step of 3 lands on 12 in a 10-frame buffer, and the
    // cap keeps the frames past the end out of the range.
    const uint32_t endFrame = uint32_t(std::min(m_position, end) >> 32);
    if (!m_notifications.empty()) FireNotifications(firstFrame, endFrame);
    if (m_position >= end) {
      if (m_looping) {
        m_position %= end; // a step longer than the whole buffer wraps more than once
      } else {
        // Ends the loop as well, so the output frames left over get nothing from this voice. A
        // later Stop finds it cleared and does not set the stop events again.
        m_playing = false;
        m_position = 0;
        FireStopNotifications();
      }
    }
  }
}

} // namespace vt::audio
