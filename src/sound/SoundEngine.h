#pragma once
// The sound engine: owns the output device and every sound that plays. It makes sound
// buffers from sound file images held in memory, either whole (one-shot buffers: effects and
// interface sounds) or as streams (music, ambience, speech) in one of 16 slots, keeps one
// reference to each sound it started, and runs two worker threads:
//   - the refill thread, every 50 ms, rewrites the free half of every stream;
//   - the housekeeping thread, every 200 ms, runs fades and lets go of every sound that has
//     stopped playing by itself. A sound its owner paused (CSoundBuffer::StopByCaller) stays
//     registered while the owner holds a handle to resume it; once the owner has dropped it,
//     it is let go too and its slot becomes free.
// One mutex (the engine's) guards the slot table and the one-shot list; see the lock order
// at the top of SoundEngine.cpp.
//
// When no output device opens, the mixer runs without one at the pace of the clock: every
// sound plays its length silently (speech keeps its balloons' times) and the game carries
// on; the engine is disabled (every play empty) only when its threads cannot start. A program
// whose clock moves by fixed steps asks for the stepped silent output instead (silentBySteps):
// no threads then, and each AdvanceSilentClock mixes exactly the time of one step and runs the
// passes, so sound time is game time however slow or fast the machine is. For tests and
// tools the engine also runs without a device (the caller pulls samples from GetMixer()->Mix) and
// without threads (the caller runs RefillPass and HousekeepingPass itself), so everything can be
// stepped deterministically.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioResult.h"
#include "platform/fs/ReadStream.h"
#include "sound/RefCounted.h"
#include "sound/SoundBuffer.h"
#include "sound/StreamingSoundBuffer.h"

// How the engine is brought up.
struct SSoundEngineSetup {
  // Open the SDL output device (false: the caller pulls from the mixer).
  bool openDevice = true;
  // Start the refill, housekeeping and decoding threads (false: the caller runs the passes,
  // and sounds played whole are decoded as they are played).
  bool startThreads = true;
  // When the device does not open: the silent output moves only by AdvanceSilentClock, which
  // then also runs the refill and housekeeping passes (no threads are started).
  bool silentBySteps = false;
};

// Counts for tests, benchmarks and the debug tools.
struct SSoundEngineStats {
  int streamSlotsUsed = 0;
  int oneShotSounds = 0;
  uint64_t staleHalves = 0; // stale halves seen by the streams now registered
};

class CSoundEngine {
public:
  using HRESULT = vt::audio::HRESULT;

  static constexpr int kStreamSlotCount = 16;
  static constexpr int kStreamHalfCount = 2;
  static constexpr uint32_t kStreamHalfSize = 44100; // bytes of the sound's own format
  static constexpr uint32_t kOneShotFlags = vt::audio::kCapsCtrlVolume;
  static constexpr uint32_t kStreamFlags = vt::audio::kCapsCtrlVolume |
                                           vt::audio::kCapsCtrlPositionNotify |
                                           vt::audio::kCapsGetCurrentPosition2;
  static constexpr std::chrono::milliseconds kRefillPeriod{50};
  static constexpr std::chrono::milliseconds kHousekeepingPeriod{200};
  static constexpr int32_t kSilentVolume = -10000;
  // The stepped silent output refills the streams after at most this many sample frames (a
  // stream's half lasts far longer at any rate).
  static constexpr uint32_t kSilentStepFrames = 1024;

  CSoundEngine();
  ~CSoundEngine(); // shuts down
  CSoundEngine(const CSoundEngine&) = delete;
  CSoundEngine& operator=(const CSoundEngine&) = delete;

  // Brings the engine up (after shutting down a running one). A device that cannot be opened
  // is logged once and replaced by the silent output; S_OK either way. The window and the
  // cooperative level are accepted for the callers' sake; the output device is not tied to a
  // window.
  HRESULT Init(void* window, uint32_t cooperativeLevel, const SSoundEngineSetup& setup = {});
  // The output format is fixed (2 channels, 44100 Hz, 16 bits): asking for it succeeds, any
  // other gives DSERR_BADFORMAT; CO_E_NOTINITIALIZED before Init.
  HRESULT SetPrimaryBufferFormat(int channels, int rate, int bits);

  // One-shot play of a sound file (Ogg Vorbis or WAVE): decoded whole, registered, started at
  // volume (or silent when fadeInMs > 0). Empty when disabled, without data, or when the file
  // cannot be opened as a sound. name is only for log lines. With the engine's threads the
  // decoding runs on the decoding thread and the sound starts when its samples are there
  // (CSoundBuffer::IsDecoding until then): the caller never waits for it; a decoding that
  // fails, passes the bounds or takes longer than vt::limits::kMaxWholeSoundDecodeSeconds is
  // given up with a warning naming the sound and why. Without threads it is decoded at once.
  CRefPtr<CSoundBuffer> PlayStatic(std::vector<uint8_t> data, bool isOgg, bool loop, int32_t volume,
                                   uint32_t fadeInMs, uint32_t fadeOutMs,
                                   const std::string& name = {});
  CRefPtr<CSoundBuffer> PlayStatic(std::unique_ptr<vt::fs::IReadStream> file, bool isOgg, bool loop,
                                   int32_t volume, uint32_t fadeInMs, uint32_t fadeOutMs,
                                   const std::string& name = {});
  // Streamed play in the first free slot; empty also when all 16 slots are taken, or when the
  // stream would pass what all streamed sounds may hold together
  // (vt::limits::kMaxStreamedSoundsTotalBytes). The file is read as the sound plays.
  CRefPtr<CSoundBuffer> PlayStreaming(std::vector<uint8_t> data, bool isOgg, bool loop,
                                      int32_t volume, uint32_t fadeInMs, uint32_t fadeOutMs,
                                      const std::string& name = {});
  CRefPtr<CSoundBuffer> PlayStreaming(std::unique_ptr<vt::fs::IReadStream> file, bool isOgg,
                                      bool loop, int32_t volume, uint32_t fadeInMs,
                                      uint32_t fadeOutMs, const std::string& name = {});
  // Why the last play on this thread that was refused for a bound was refused, in plain words
  // for the terminal ("" when the last play was not refused so); cleared by the next play.
  const std::string& GetRefusal() const { return m_refusal; }

  // The decoder and the whole-sound buffer (count 1, owned by the caller).
  HRESULT CreateStaticBuffer(CSoundBuffer** out, std::unique_ptr<vt::fs::IReadStream> file,
                             bool isOgg, uint32_t flags, const std::string& name = {});
  // The decoder and a two-half streaming buffer that notifies event at the end of each half.
  HRESULT CreateStreamingBuffer(CStreamingSoundBuffer** out,
                                std::unique_ptr<vt::fs::IReadStream> file, bool isOgg,
                                uint32_t flags, int halfCount, uint32_t halfSize,
                                std::shared_ptr<vt::audio::CAudioEvent> event,
                                const std::string& name = {});

  // Stops and lets go of every sound. Handles still held keep their buffers (silent).
  void ReleaseAll();
  // Stops both threads, releases every sound, closes the device. Safe to call any number of
  // times, before or without Init, and from the destructor after it was called already.
  void Shutdown();

  // One refill pass over the 16 slots, and one housekeeping pass; what the threads run.
  void RefillPass();
  void HousekeepingPass();

  // With the stepped silent output: mixes (and throws away) seconds of sound, refilling the
  // streams after every period of the output, then runs a housekeeping pass. Fractions of a
  // sample frame are carried to the next call. False (nothing done) with any other output.
  bool AdvanceSilentClock(double seconds);
  bool IsSilentStepped() const { return m_device && m_device->IsStepped(); }

  // True when no sound device could be opened and the engine plays on a silent output.
  bool IsSoundOff() const { return m_device && !m_device->IsOpen() && m_device->IsSilent(); }
  bool IsDisabled() const { return m_disabled; }
  bool IsRunning() const { return m_running; }
  bool HasThreads() const;
  // The mixer (null before Init and after Shutdown).
  std::shared_ptr<vt::audio::CAudioMixer> GetMixer() const { return m_mixer; }
  SSoundEngineStats GetStats() const;

private:
  HRESULT CreateDecoder(std::unique_ptr<vt::fs::IReadStream> file, bool isOgg,
                        const std::string& name, std::unique_ptr<CSoundFile>* out);
  // The whole sound of an opened decoder in a new mixer buffer, within the bounds of sounds
  // played whole (and, with goOn, while it says so). Thread-safe: the refusal it logs is told
  // through refusal.
  HRESULT DecodeIntoBuffer(CSoundFile& file, uint32_t flags,
                           std::unique_ptr<vt::audio::CAudioBuffer>* out, std::string* refusal,
                           const std::function<bool()>& goOn = {});
  // The decoding thread: decodes the sounds queued by PlayStatic one after another.
  struct SDecodeJob {
    CRefPtr<CSoundBuffer> sound;
    std::unique_ptr<CSoundFile> file;
  };
  void DecodeLoop();
  void Decode(SDecodeJob& job);
  // Whether a stream that holds bytes fits beside the streams playing; else m_refusal says why.
  bool StreamFits(uint64_t bytes, const std::string& name);
  void StartThreads();
  void StopThreads();
  void WorkerLoop(std::chrono::milliseconds period, void (CSoundEngine::*pass)());
  int ReserveFreeSlot();

  // Set up and torn down on the user-interface thread only (Init, Shutdown).
  bool m_disabled = false;
  bool m_running = false;
  std::shared_ptr<vt::audio::CAudioMixer> m_mixer;
  std::unique_ptr<vt::audio::CAudioDevice> m_device;
  double m_silentFramesOwed = 0.0; // the stepped silent output's fraction of a frame
  std::thread m_refillThread;
  std::thread m_housekeepingThread;
  std::thread m_decodeThread;

  // The decoding thread's queue. Taken alone, never with another lock.
  std::mutex m_decodeMutex;
  std::condition_variable m_decodeWake;
  std::deque<SDecodeJob> m_decodeJobs;
  bool m_stopDecoding = false;

  // Wakes the workers for shut-down. Held only around the wait and the stop flag.
  std::mutex m_threadMutex;
  std::condition_variable m_threadWake;
  bool m_stopThreads = false;

  // The engine's mutex: the slot table and the one-shot list.
  mutable std::mutex m_soundMutex;
  std::array<CRefPtr<CStreamingSoundBuffer>, kStreamSlotCount> m_streamSlots;
  std::array<bool, kStreamSlotCount> m_slotReserved{};
  std::array<std::shared_ptr<vt::audio::CAudioEvent>, kStreamSlotCount> m_streamEvents;
  std::vector<CRefPtr<CSoundBuffer>> m_oneShotSounds;

  std::string m_refusal; // the user-interface thread's, see GetRefusal
};
