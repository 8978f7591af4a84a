#pragma once
// A secondary sound buffer of the software mixer: a block of PCM bytes in its own format
// that the mixer plays, once or looping, at its own volume, pan and frequency. Shaped after
// the classic DirectSound secondary buffer the sound code was designed around:
//   - positions and sizes are in bytes of the buffer's own format;
//   - volume is in hundredths of a decibel, -10000 (silent) .. 0 (unchanged);
//     the linear gain is 10^(volume / 2000);
//   - pan is -10000 (right channel silent) .. 0 (centre, both at full level) .. 10000 (left
//     channel silent); the far channel is attenuated by |pan| hundredths of a decibel;
//   - frequency is the rate the samples are played at, 100 .. 200000 Hz, 0 = the format's;
//   - volume, pan, frequency and notifications must be asked for by the creation caps,
//     otherwise their setters answer DSERR_CONTROLUNAVAIL.
// A buffer can be lost (MarkLost, e.g. when the output device goes away): it stops, its
// cursor goes to 0, its contents become silence, Play, Lock and Unlock answer
// DSERR_BUFFERLOST until Restore succeeds, after which the owner must write it again. Status,
// positions and controls keep working while it is lost.
//
// Thread safety: every method may be called from any thread except the mixer's callback.
// A buffer must not be destroyed while another thread is inside one of its methods.
// Lock and Unlock hand out a private copy of the region (the mixer keeps playing the old
// bytes); Unlock copies it in at once, so the mixer never reads bytes being written.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioResult.h"
#include "platform/audio/WaveFormat.h"

namespace vt::audio {

class CAudioMixer;

// Creation caps (the DSBCAPS values).
inline constexpr uint32_t kCapsCtrlFrequency = 0x20;
inline constexpr uint32_t kCapsCtrlPan = 0x40;
inline constexpr uint32_t kCapsCtrlVolume = 0x80;
inline constexpr uint32_t kCapsCtrlPositionNotify = 0x100;
inline constexpr uint32_t kCapsGetCurrentPosition2 = 0x10000;

// Play flags.
inline constexpr uint32_t kPlayLooping = 1;

// Status bits.
inline constexpr uint32_t kStatusPlaying = 1;
inline constexpr uint32_t kStatusBufferLost = 2;
inline constexpr uint32_t kStatusLooping = 4;

// Lock flags.
inline constexpr uint32_t kLockFromWriteCursor = 1;
inline constexpr uint32_t kLockEntireBuffer = 2;

inline constexpr int32_t kVolumeMin = -10000;
inline constexpr int32_t kVolumeMax = 0;
inline constexpr int32_t kPanLeft = -10000;
inline constexpr int32_t kPanCenter = 0;
inline constexpr int32_t kPanRight = 10000;
inline constexpr uint32_t kFrequencyOriginal = 0;
inline constexpr uint32_t kFrequencyMin = 100;
inline constexpr uint32_t kFrequencyMax = 200000;
inline constexpr uint32_t kBufferBytesMin = 4;
inline constexpr uint32_t kBufferBytesMax = 0x0FFFFFFF;

// A notification position: the event is set when the play cursor moves past the byte at
// offset, or, for kNotifyOnStop, when the buffer stops (by Stop or at its end).
inline constexpr uint32_t kNotifyOnStop = 0xFFFFFFFF;
struct SAudioNotify {
  uint32_t offset = 0;
  std::shared_ptr<CAudioEvent> event;
};

class CAudioBuffer {
public:
  ~CAudioBuffer(); // stops the buffer and takes it out of the mixer
  CAudioBuffer(const CAudioBuffer&) = delete;
  CAudioBuffer& operator=(const CAudioBuffer&) = delete;

  // Locks bytes at offset for writing (kLockEntireBuffer: the whole buffer; kLockFromWriteCursor:
  // offset is replaced by the write cursor). A region that runs past the end wraps to the
  // start and comes back as two parts; part2 is null and bytes2 0 otherwise (pass null
  // part2/bytes2 to lock only up to the end). The parts hold the current contents. One
  // lock at a time: a second Lock before Unlock answers DSERR_INVALIDCALL.
  // E_INVALIDARG for a bad offset or size, DSERR_BUFFERLOST when lost.
  HRESULT Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
               uint32_t* bytes2, uint32_t flags);
  // Writes the first bytes1 / bytes2 bytes of the parts Lock gave into the buffer.
  // E_INVALIDARG when the pointers are not the locked parts or the sizes exceed them
  // (the buffer stays locked); DSERR_BUFFERLOST (nothing written) when it was lost meanwhile.
  HRESULT Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

  // Starts or resumes at the play cursor; kPlayLooping wraps at the end, otherwise the
  // buffer stops by itself after its last frame and its cursor goes back to 0. Playing an
  // already playing buffer only changes the looping flag.
  HRESULT Play(uint32_t flags);
  // Stops; the play cursor stays where it is.
  HRESULT Stop();
  HRESULT GetStatus(uint32_t* status) const;
  // The play cursor is the byte offset of the next frame to be mixed; the write cursor is
  // the first byte that is safe to write (one frame ahead while playing).
  HRESULT GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) const;
  // Moves the play cursor (rounded down to whole frames). E_INVALIDARG past the end.
  HRESULT SetCurrentPosition(uint32_t offset);

  // E_INVALIDARG out of range (the old value stays); DSERR_CONTROLUNAVAIL without the cap.
  HRESULT SetVolume(int32_t volume);
  HRESULT GetVolume(int32_t* volume) const;
  HRESULT SetPan(int32_t pan);
  HRESULT GetPan(int32_t* pan) const;
  HRESULT SetFrequency(uint32_t frequency);
  HRESULT GetFrequency(uint32_t* frequency) const;

  // Replaces the notification positions (offsets below the size, or kNotifyOnStop; every
  // event non-null). Only while stopped: DSERR_INVALIDCALL while playing.
  HRESULT SetNotificationPositions(std::span<const SAudioNotify> positions);

  // Marks the buffer lost (see above). The next failingRestores calls to Restore still
  // answer DSERR_BUFFERLOST.
  void MarkLost(int failingRestores = 0);
  // S_OK when the buffer is usable again (or was never lost); DSERR_BUFFERLOST while it
  // cannot be restored yet.
  HRESULT Restore();

  const SWaveFormat& GetFormat() const { return m_format; }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetCaps() const { return m_caps; }

private:
  friend class CAudioMixer;
  CAudioBuffer(std::shared_ptr<CAudioMixer> mixer, const SWaveFormat& format, uint32_t bytes,
               uint32_t caps);
  CAudioBuffer(std::shared_ptr<CAudioMixer> mixer, const SWaveFormat& format,
               std::vector<uint8_t> samples, uint32_t caps);

  // Mixer side, called with the mixer lock held.
  void MixInto(int32_t* accumulator, int frames, uint32_t outputRate);
  template <int Bits, int Channels>
  void MixFrames(int32_t* accumulator, int frames, uint32_t outputRate);
  void FireNotifications(uint32_t firstFrame, uint32_t endFrame);
  void FireStopNotifications();
  void UpdateGains();
  void MarkLostLocked(int failingRestores);
  uint32_t PlayCursorLocked() const;

  std::shared_ptr<CAudioMixer> m_mixer; // keeps the mixer (and its lock) alive
  const SWaveFormat m_format;
  const uint32_t m_size;
  const uint32_t m_caps;
  const uint32_t m_frameCount;

  // Guarded by the mixer lock.
  std::vector<uint8_t> m_data;
  uint64_t m_position = 0; // 32.32 fixed point, in frames
  bool m_playing = false;
  bool m_looping = false;
  bool m_lost = false;
  int m_failingRestores = 0;
  int32_t m_volume = 0;
  int32_t m_pan = 0;
  uint32_t m_frequency = 0;
  int32_t m_gainLeft = 65536; // Q16
  int32_t m_gainRight = 65536;
  std::vector<SAudioNotify> m_notifications;

  // Guarded by m_lockMutex (taken before the mixer lock, never inside it).
  mutable std::mutex m_lockMutex;
  bool m_locked = false;
  uint32_t m_lockOffset = 0;
  uint32_t m_lockBytes1 = 0;
  uint32_t m_lockBytes2 = 0;
  std::vector<uint8_t> m_scratch;
};

} // namespace vt::audio
