#pragma once
// One playing sound: a secondary buffer of the software mixer together with the decoder that
// supplies its samples. A one-shot CSoundBuffer holds the whole decoded sound; the streaming
// kind (CStreamingSoundBuffer) holds two halves that are rewritten while it plays.
//
// Buffers are reference-counted: the sound engine holds one reference while the sound is
// registered, and every play hands the caller another (CRefPtr<CSoundBuffer>).
//
// Units: volumes in hundredths of a decibel (-10000 silent .. 0 unchanged); positions and
// lengths in milliseconds, counted from bytes as CSoundFile::BytesToMilliseconds does (one
// second of 44100 Hz counts as 1002 ms).
//
// Threads: the owner's operations (Play, Stop, StopByCaller, SetVolume, IsPlaying, the
// position and length queries) run on the user-interface thread without the engine's lock;
// FadeStep, Refill and the engine's release check run on the engine's worker threads.
// Each buffer has its own mutex over its decoder and its flags, so the two sides never see a
// half-made change; it is taken after the engine's lock and before the mixer's, and a
// buffer never calls back into the engine.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioResult.h"
#include "platform/audio/WaveFormat.h"
#include "sound/RefCounted.h"
#include "sound/SoundFile.h"

class CSoundBuffer : public CRefCounted {
public:
  using HRESULT = vt::audio::HRESULT;

  // How many times a lost buffer is asked to restore before giving up until the next call.
  static constexpr int kRestoreAttempts = 10;

  // Takes over the mixer buffer and the opened decoder (count 1, owned by the creator) and
  // fills the whole buffer from the start of the sound. A null buffer makes every operation
  // answer CO_E_NOTINITIALIZED (or false, or 0 ms).
  CSoundBuffer(std::unique_ptr<vt::audio::CAudioBuffer> buffer, uint32_t bufferSize,
               std::unique_ptr<CSoundFile> file, uint32_t creationFlags);
  // A sound decoded whole: buffer holds every sample already (its size is the sound's real
  // decoded length, whatever the file's header claims), so nothing is decoded again here; the
  // decoder stays to refill a lost buffer. Its bytes count in GetWholeSoundBytes while it lives.
  struct SDecodedWhole {};
  CSoundBuffer(std::unique_ptr<vt::audio::CAudioBuffer> buffer, std::unique_ptr<CSoundFile> file,
               uint32_t creationFlags, SDecodedWhole);
  // A sound being decoded whole on the engine's decoding thread: it counts as playing (silent)
  // until its samples arrive (Install) and it starts, or until the decoding is given up
  // (GiveUp). What its owner does meanwhile (stop, pause, volume, play again) is kept and
  // done when it starts. Its length and position are 0 until then.
  struct SDecodingWhole {};
  CSoundBuffer(uint32_t creationFlags, SDecodingWhole);
  ~CSoundBuffer() override;

  // The decoding thread's end of a sound being decoded: the samples in buffer (counted in
  // GetWholeSoundBytes from now) and the decoder, then the sound starts unless its owner
  // stopped it meanwhile; or the decoding given up, and the sound ends unheard.
  void Install(std::unique_ptr<vt::audio::CAudioBuffer> buffer, std::unique_ptr<CSoundFile> file);
  void GiveUp();
  // True while the sound's samples are being decoded.
  bool IsDecoding() const { return m_decoding.load(std::memory_order_acquire); }

  // Starts or resumes the sound (a stopped buffer resumes where it stopped). A lost buffer is
  // restored and refilled from the start first. volume is set when the creation flags allow
  // it, frequency when it is not -1 and allowed, pan when allowed. flags kPlayLooping also
  // sets the loop flag (never cleared here). The "stopped by caller" mark is cleared only
  // once the buffer really plays.
  HRESULT Play(uint32_t priority, uint32_t flags, int32_t volume, int32_t frequency, int32_t pan);
  // Stops; the position stays where it is. CO_E_NOTINITIALIZED without a buffer.
  HRESULT Stop();
  // The owner's pause: marks the buffer "stopped by caller" (the engine keeps it registered
  // while the owner holds a handle), then stops it.
  HRESULT StopByCaller();
  bool IsPlaying() const;
  HRESULT SetVolume(int32_t volume);
  // The volume currently set on the buffer (-10000 without a buffer).
  int32_t GetVolume() const;

  // The play cursor in milliseconds (a stream: the bytes played so far).
  virtual uint32_t GetPositionMs() const;
  // The decoded length of the sound file in milliseconds.
  virtual uint32_t GetLengthMs() const;
  // The length minus the position, never below 0.
  uint32_t GetRemainingMs() const;
  virtual uint32_t GetBufferSize() const { return IsDecoding() ? 0 : m_bufferSize; }

  // Fade lengths in milliseconds (0: none); set by the engine when it registers the sound.
  void SetFades(uint32_t fadeInMs, uint32_t fadeOutMs);
  // One step of the fades: inside the fade-in the volume is (F - p) / F x -10000, inside the
  // fade-out (G - r) / G x -10000, the fade-out winning when both apply.
  void FadeStep();

  bool IsStoppedByCaller() const;
  bool GetLoop() const;
  void SetLoop(bool loop);

  // The engine's periodic check, in one step under the buffer's mutex: a playing buffer gets
  // a FadeStep and stays; a buffer that no longer plays may be let go (true) unless its owner
  // paused it and still holds a handle to resume it. A paused buffer whose only reference is
  // the engine's can never be resumed, so it is let go as well.
  bool HousekeepAndCheckFinished();

  // The decoded format (fixed at creation) and the mixer buffer (null when none).
  const vt::audio::SWaveFormat& GetFormat() const { return m_format; }
  vt::audio::CAudioBuffer* GetAudioBuffer() const {
    return IsDecoding() ? nullptr : m_buffer.get();
  }

  // Buffers alive in the process (every kind), for leak checks in tests and benchmarks.
  static int GetLiveCount() { return s_liveCount.load(std::memory_order_acquire); }
  // The decoded bytes of the sounds decoded whole that are alive in the process, which the
  // engine keeps within vt::limits::kMaxWholeSoundsTotalBytes.
  static uint64_t GetWholeSoundBytes() { return s_wholeBytes.load(std::memory_order_acquire); }

protected:
  // Both with m_mutex held.
  // Restores a lost buffer, trying at most kRestoreAttempts times 10 ms apart. S_FALSE when
  // it was not lost; *restored tells whether it was restored now.
  HRESULT RestoreBuffer(bool* restored);
  // Writes the whole buffer from the start of the sound; a short sound is repeated (repeat)
  // or followed by silence.
  HRESULT FillBuffer(bool repeat);
  // Reads up to size bytes, rewinding and reading on while repeat asks for more. Stops at an
  // error, or when a rewound decoder gives nothing, so a broken decoder cannot make it spin.
  // *filled = the bytes written.
  HRESULT ReadSound(uint8_t* destination, uint32_t size, bool repeat, uint32_t* filled);
  // Logs a decoder failure once per buffer.
  void LogDecoderFailure(const char* function, HRESULT result);

  uint32_t BytesToMs(uint64_t bytes) const;

  mutable std::mutex m_mutex;
  // Fixed at creation, or once by Install (before m_decoding turns false): read without the
  // mutex only after IsDecoding() has answered false.
  std::unique_ptr<vt::audio::CAudioBuffer> m_buffer;
  uint32_t m_bufferSize;
  std::unique_ptr<CSoundFile> m_file; // guarded by m_mutex
  const uint32_t m_creationFlags;
  vt::audio::SWaveFormat m_format; // copied at creation, never changed
  uint32_t m_decodedSize = 0;      // likewise
  bool m_stoppedByCaller = false;  // guarded by m_mutex
  bool m_loop = false;             // guarded by m_mutex
  std::atomic<uint32_t> m_fadeInMs{0};
  std::atomic<uint32_t> m_fadeOutMs{0};
  bool m_decoderFailureLogged = false; // guarded by m_mutex
  uint32_t m_countedWholeBytes = 0;    // this buffer's share of s_wholeBytes

private:
  // Runs f with m_mutex held while the sound is being decoded and answers true; false (f not
  // run) once it has its samples.
  template <class F> bool IfDecoding(F&& f) const;

  // While decoding, with m_mutex held: what the owner asked for, done when the sound starts.
  std::atomic<bool> m_decoding{false};
  bool m_startWanted = true; // not stopped by its owner meanwhile
  bool m_givenUp = false;    // the decoding failed or was given up
  uint32_t m_startFlags = 0; // Play's flags
  int32_t m_startVolume = vt::audio::kVolumeMax;

  static std::atomic<int> s_liveCount;
  static std::atomic<uint64_t> s_wholeBytes;
};
