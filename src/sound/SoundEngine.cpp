// The sound engine and its two worker threads.
//
// Threads: the user-interface thread (every play, every handle operation, Init, Shutdown),
// the refill thread (RefillPass every 50 ms), the housekeeping thread (HousekeepingPass every
// 200 ms) and the audio device's callback thread (CAudioMixer::Mix). With the stepped silent
// output there are no worker threads and no callback thread: the mixing and both passes run on
// the user-interface thread, in AdvanceSilentClock.
//
// Lock order. Locks are only ever taken in this order, never the other way round:
//   1. m_threadMutex        the workers' stop flag; held only around a wait or a flag
//                           change, never while taking another lock or joining.
//   2. m_soundMutex         the engine's mutex: the slot table and the one-shot list.
//                           Plays take it to register and start a sound, ReleaseAll to empty
//                           the tables, the housekeeping for its whole pass, the refill only
//                           to take a reference to each stream (it decodes after leaving it,
//                           so a play never waits for 16 halves to be decoded).
//   3. CSoundBuffer mutex   one per buffer: its decoder, stream state and pause mark. Buffer
//                           operations and refills take it without the engine's mutex; the
//                           housekeeping and the plays take it under the engine's mutex.
//                           A buffer never calls into the engine.
//   4. the audio layer:     a mixer buffer's lock mutex, then the mixer lock (innermost).
// m_decodeMutex (the decoding thread's queue and stop flag) is taken alone, never with another.
// The decoding thread decodes without any lock, then hands the samples to the sound
// (CSoundBuffer::Install: the buffer's mutex, then the audio layer's).
// The audio callback takes only the mixer lock, never frees a buffer and never waits on
// anything else, so no cycle can form through it.
//
// Destruction: the last reference to a buffer may drop on the user-interface thread (the
// engine has let go already, so no pass can reach it), on the housekeeping thread under the
// engine's mutex, or on the refill thread after a refill (the housekeeping let go of it
// meanwhile); nobody else holds it then, so no operation is running on it, and the
// destructor takes only the audio layer's locks.
//
// Shut-down sets the stop flag and wakes both workers through a condition variable, so it
// never waits a whole period and never misses a worker that has not slept yet; it joins them
// without holding any lock, then releases every sound, then closes the device. A second call
// finds nothing left to do.

#include "sound/SoundEngine.h"

#include <algorithm>

#include "platform/DataLimits.h"
#include "platform/log/Loging.h"
#include "sound/OggSoundFile.h"
#include "sound/WaveSoundFile.h"
#include "sound/WholeSoundFile.h"

using namespace vt::audio;

CSoundEngine::CSoundEngine() {
  std::lock_guard lock(m_soundMutex);
  for (auto& event : m_streamEvents) event = std::make_shared<CAudioEvent>();
}

CSoundEngine::~CSoundEngine() { Shutdown(); }

HRESULT CSoundEngine::Init(void* /*window*/, uint32_t /*cooperativeLevel*/,
                           const SSoundEngineSetup& setup) {
  Shutdown(); // a device already held is released first
  m_disabled = false;
  m_mixer = CAudioMixer::Create(kOutputRate);
  if (setup.openDevice) {
    m_device = std::make_unique<CAudioDevice>();
    if (!m_device->Open(m_mixer)) {
      // Sounds still play their length (a talk's balloon lasts as long as its voice), silently.
      m_device->OpenSilent(m_mixer,
                           setup.silentBySteps ? ESilentPace::Stepped : ESilentPace::Clock);
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CSoundEngine::Init",
             "No sound device could be opened: sound is off (speech texts still show for as long "
             "as each voice would last)");
    }
  }
  {
    std::lock_guard lock(m_soundMutex);
    for (int slot = 0; slot < kStreamSlotCount; ++slot) {
      m_streamEvents[slot]->Reset();
      m_streamSlots[slot].Reset();
      m_slotReserved[slot] = false;
    }
  }
  m_silentFramesOwed = 0.0;
  m_running = true;
  // The stepped silent output's caller runs the passes, in step with the mixing.
  if (setup.startThreads && !IsSilentStepped()) {
    try {
      StartThreads();
    } catch (const std::exception& error) {
      // A half-started engine would keep every one-shot for ever: go silent instead.
      VT_LOG(nullptr, INFO_LOG_LEVEL, "CSoundEngine::Init",
             "Could not start the sound threads (%s): the game plays without sound", error.what());
      Shutdown();
      m_disabled = true;
    }
  }
  return S_OK;
}

HRESULT CSoundEngine::SetPrimaryBufferFormat(int channels, int rate, int bits) {
  if (!m_mixer) return CO_E_NOTINITIALIZED;
  if (channels != kOutputChannels || uint32_t(rate) != m_mixer->GetOutputRate() || bits != 16)
    return DSERR_BADFORMAT;
  return S_OK;
}

void CSoundEngine::StartThreads() {
  {
    std::lock_guard lock(m_threadMutex);
    m_stopThreads = false;
  }
  {
    std::lock_guard lock(m_decodeMutex);
    m_stopDecoding = false;
  }
  m_refillThread =
      std::thread(&CSoundEngine::WorkerLoop, this, kRefillPeriod, &CSoundEngine::RefillPass);
  try {
    m_housekeepingThread = std::thread(&CSoundEngine::WorkerLoop, this, kHousekeepingPeriod,
                                       &CSoundEngine::HousekeepingPass);
    m_decodeThread = std::thread(&CSoundEngine::DecodeLoop, this);
  } catch (...) {
    StopThreads();
    throw;
  }
}

void CSoundEngine::StopThreads() {
  {
    std::lock_guard lock(m_threadMutex);
    m_stopThreads = true;
  }
  m_threadWake.notify_all();
  {
    std::lock_guard lock(m_decodeMutex);
    m_stopDecoding = true;
  }
  m_decodeWake.notify_all();
  if (m_refillThread.joinable()) m_refillThread.join();
  if (m_housekeepingThread.joinable()) m_housekeepingThread.join();
  if (m_decodeThread.joinable()) m_decodeThread.join();
  // What was still queued is never heard.
  std::deque<SDecodeJob> left;
  {
    std::lock_guard lock(m_decodeMutex);
    left.swap(m_decodeJobs);
  }
  for (SDecodeJob& job : left) job.sound->GiveUp();
}

void CSoundEngine::DecodeLoop() {
  std::unique_lock lock(m_decodeMutex);
  for (;;) {
    m_decodeWake.wait(lock, [this] { return m_stopDecoding || !m_decodeJobs.empty(); });
    if (m_stopDecoding) return;
    SDecodeJob job = std::move(m_decodeJobs.front());
    m_decodeJobs.pop_front();
    lock.unlock();
    Decode(job);
    job = {}; // the references are dropped without the queue's lock
    lock.lock();
  }
}

void CSoundEngine::Decode(SDecodeJob& job) {
  // Measured as it runs: a decoding that takes longer is given up at its next step.
  using Clock = std::chrono::steady_clock;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(vt::limits::kMaxWholeSoundDecodeSeconds));
  bool stopping = false;
  auto goOn = [&] {
    {
      std::lock_guard lock(m_decodeMutex);
      stopping = m_stopDecoding;
    }
    return !stopping && Clock::now() < deadline;
  };
  std::unique_ptr<CAudioBuffer> buffer;
  std::string refusal;
  if (Succeeded(DecodeIntoBuffer(*job.file, kOneShotFlags, &buffer, &refusal, goOn)))
    job.sound->Install(std::move(buffer), std::move(job.file));
  else
    job.sound->GiveUp();
}

bool CSoundEngine::HasThreads() const {
  return m_refillThread.joinable() || m_housekeepingThread.joinable() || m_decodeThread.joinable();
}

void CSoundEngine::WorkerLoop(std::chrono::milliseconds period, void (CSoundEngine::*pass)()) {
  std::unique_lock lock(m_threadMutex);
  while (!m_stopThreads) {
    if (m_threadWake.wait_for(lock, period, [this] { return m_stopThreads; })) break;
    lock.unlock();
    (this->*pass)();
    lock.lock();
  }
}

void CSoundEngine::Shutdown() {
  StopThreads();
  ReleaseAll();
  if (m_device) m_device->Close();
  m_device.reset();
  // Buffers still held by callers keep the mixer alive and stay usable, silently.
  m_mixer.reset();
  m_running = false;
}

HRESULT CSoundEngine::CreateDecoder(std::unique_ptr<vt::fs::IReadStream> data, bool isOgg,
                                    const std::string& name, std::unique_ptr<CSoundFile>* out) {
  std::unique_ptr<CSoundFile> file;
  if (isOgg)
    file = std::make_unique<COggSoundFile>();
  else
    file = std::make_unique<CWaveSoundFile>();
  if (!name.empty()) file->SetName(name);
  if (HRESULT result = file->OpenStream(std::move(data), kSoundFileRead); Failed(result))
    return result;
  if (file->GetSize() == 0 || file->GetFormat() == nullptr) return E_FAIL;
  *out = std::move(file);
  return S_OK;
}

HRESULT CSoundEngine::DecodeIntoBuffer(CSoundFile& file, uint32_t flags,
                                       std::unique_ptr<CAudioBuffer>* out, std::string* refusal,
                                       const std::function<bool()>& goOn) {
  // Decoded whole before the buffer is made, so the buffer has the sound's real length (never
  // the header's claim) and takes the samples over without a second copy.
  const SWholeSoundBound bound = WholeSoundBound(CSoundBuffer::GetWholeSoundBytes());
  std::vector<uint8_t> samples;
  switch (DecodeWholeSound(file, bound.maxBytes, samples, goOn)) {
  case EWholeDecode::Decoded: break;
  case EWholeDecode::TooLarge: *refusal = "it decodes to more than " + bound.what; break;
  case EWholeDecode::TooSlow:
    *refusal = "decoding it took longer than the " +
               std::to_string(int(vt::limits::kMaxWholeSoundDecodeSeconds)) +
               " seconds a sound played whole may take";
    break;
  case EWholeDecode::Failed: return E_FAIL;
  }
  if (!refusal->empty()) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CSoundEngine::CreateStaticBuffer",
           "Sound \"%s\" is not played: %s", file.GetName().c_str(), refusal->c_str());
    return E_OUTOFMEMORY;
  }
  if (samples.empty()) return E_FAIL;
  HRESULT result = m_mixer->CreateBufferFrom(file.GetFormat(), std::move(samples), flags, out);
  if (result == DS_NO_VIRTUALIZATION) result = S_OK;
  return result;
}

HRESULT CSoundEngine::CreateStaticBuffer(CSoundBuffer** out,
                                         std::unique_ptr<vt::fs::IReadStream> data, bool isOgg,
                                         uint32_t flags, const std::string& name) {
  if (!m_mixer) return CO_E_NOTINITIALIZED;
  if (!out || !data || data->Size() == 0) return E_INVALIDARG;
  *out = nullptr;
  std::unique_ptr<CSoundFile> file;
  if (HRESULT result = CreateDecoder(std::move(data), isOgg, name, &file); Failed(result))
    return result;
  std::unique_ptr<CAudioBuffer> buffer;
  if (HRESULT result = DecodeIntoBuffer(*file, flags, &buffer, &m_refusal); Failed(result))
    return result;
  *out = new CSoundBuffer(std::move(buffer), std::move(file), flags, CSoundBuffer::SDecodedWhole{});
  return S_OK;
}

HRESULT CSoundEngine::CreateStreamingBuffer(CStreamingSoundBuffer** out,
                                            std::unique_ptr<vt::fs::IReadStream> data, bool isOgg,
                                            uint32_t flags, int halfCount, uint32_t halfSize,
                                            std::shared_ptr<CAudioEvent> event,
                                            const std::string& name) {
  if (!m_mixer) return CO_E_NOTINITIALIZED;
  if (!out || !data || data->Size() == 0 || !event || halfCount < 1 || halfSize == 0)
    return E_INVALIDARG;
  *out = nullptr;
  std::unique_ptr<CSoundFile> file;
  if (HRESULT result = CreateDecoder(std::move(data), isOgg, name, &file); Failed(result))
    return result;
  const uint32_t bufferSize = uint32_t(halfCount) * halfSize;
  if (!StreamFits(uint64_t(bufferSize) + file->GetHeldBytes(), file->GetName()))
    return E_OUTOFMEMORY;
  flags |= kCapsCtrlPositionNotify | kCapsGetCurrentPosition2;
  std::unique_ptr<CAudioBuffer> buffer;
  HRESULT result = m_mixer->CreateBuffer(file->GetFormat(), bufferSize, flags, &buffer);
  if (result == DS_NO_VIRTUALIZATION) result = S_OK;
  if (Failed(result)) return result;
  // One notification at the last byte of each half. Nothing waits on them: the refill polls.
  std::vector<SAudioNotify> positions;
  for (int half = 0; half < halfCount; ++half)
    positions.push_back({halfSize * uint32_t(half + 1) - 1, event});
  if (result = buffer->SetNotificationPositions(positions); Failed(result)) return result;
  *out = new CStreamingSoundBuffer(std::move(buffer), bufferSize, std::move(file), halfSize, flags);
  (*out)->SetHalfEndEvent(std::move(event));
  return S_OK;
}

bool CSoundEngine::StreamFits(uint64_t bytes, const std::string& name) {
  using vt::limits::kMaxStreamedSoundsTotalBytes;
  const uint64_t held = CStreamingSoundBuffer::GetStreamedBytes();
  if (held + bytes <= kMaxStreamedSoundsTotalBytes) return true;
  m_refusal = "while it plays it needs " + std::to_string(bytes) + " bytes, more than the " +
              std::to_string(
                  held < kMaxStreamedSoundsTotalBytes ? kMaxStreamedSoundsTotalBytes - held : 0) +
              " bytes left of the " + std::to_string(kMaxStreamedSoundsTotalBytes) +
              " bytes all streamed sounds may hold together";
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CSoundEngine::PlayStreaming", "Sound \"%s\" is not played: %s",
         name.c_str(), m_refusal.c_str());
  return false;
}

CRefPtr<CSoundBuffer> CSoundEngine::PlayStatic(std::vector<uint8_t> data, bool isOgg, bool loop,
                                               int32_t volume, uint32_t fadeInMs,
                                               uint32_t fadeOutMs, const std::string& name) {
  if (data.empty()) return {};
  return PlayStatic(vt::fs::MemoryStream(std::move(data)), isOgg, loop, volume, fadeInMs, fadeOutMs,
                    name);
}

CRefPtr<CSoundBuffer> CSoundEngine::PlayStreaming(std::vector<uint8_t> data, bool isOgg, bool loop,
                                                  int32_t volume, uint32_t fadeInMs,
                                                  uint32_t fadeOutMs, const std::string& name) {
  if (data.empty()) return {};
  return PlayStreaming(vt::fs::MemoryStream(std::move(data)), isOgg, loop, volume, fadeInMs,
                       fadeOutMs, name);
}

CRefPtr<CSoundBuffer> CSoundEngine::PlayStatic(std::unique_ptr<vt::fs::IReadStream> data,
                                               bool isOgg, bool loop, int32_t volume,
                                               uint32_t fadeInMs, uint32_t fadeOutMs,
                                               const std::string& name) {
  m_refusal.clear();
  if (m_disabled || !m_mixer || !data || data->Size() == 0) return {};
  CSoundBuffer* raw = nullptr;
  std::unique_ptr<CSoundFile> file;
  HRESULT result = S_OK;
  if (!m_decodeThread.joinable()) {
    result = CreateStaticBuffer(&raw, std::move(data), isOgg, kOneShotFlags, name);
  } else if (result = CreateDecoder(std::move(data), isOgg, name, &file); Succeeded(result)) {
    // Opened here (a bounded read), decoded on the decoding thread.
    raw = new CSoundBuffer(kOneShotFlags, CSoundBuffer::SDecodingWhole{});
  }
  if (Failed(result)) {
    VT_LOG(nullptr, INFO_LOG_LEVEL, "CSoundEngine::PlayStatic",
           "Could not create a buffer for sound \"%s\" (0x%08X)", name.c_str(), unsigned(result));
    return {};
  }
  CRefPtr<CSoundBuffer> created;
  created.Attach(raw); // the creation reference, dropped on return
  const int32_t startVolume = fadeInMs > 0 ? kSilentVolume : volume;
  CRefPtr<CSoundBuffer> handle;
  {
    std::lock_guard lock(m_soundMutex);
    m_oneShotSounds.push_back(created);
    created->SetFades(fadeInMs, fadeOutMs);
    created->Play(0, loop ? kPlayLooping : 0, startVolume, -1, 0);
    // The caller's reference is taken before the lock is left, so a pass never finds the
    // engine's reference alone on a sound that is about to be handed out.
    handle = created;
  }
  if (file) {
    {
      std::lock_guard decodeLock(m_decodeMutex);
      m_decodeJobs.push_back({created, std::move(file)});
    }
    m_decodeWake.notify_one();
  }
  return handle;
}

int CSoundEngine::ReserveFreeSlot() {
  std::lock_guard lock(m_soundMutex);
  for (int slot = 0; slot < kStreamSlotCount; ++slot) {
    if (!m_streamSlots[slot] && !m_slotReserved[slot]) {
      m_slotReserved[slot] = true;
      return slot;
    }
  }
  return -1;
}

CRefPtr<CSoundBuffer> CSoundEngine::PlayStreaming(std::unique_ptr<vt::fs::IReadStream> data,
                                                  bool isOgg, bool loop, int32_t volume,
                                                  uint32_t fadeInMs, uint32_t fadeOutMs,
                                                  const std::string& name) {
  m_refusal.clear();
  if (m_disabled || !m_mixer || !data || data->Size() == 0) return {};
  // The slot is reserved under the lock, and the buffer made and first filled outside it.
  const int slot = ReserveFreeSlot();
  if (slot < 0) {
    VT_LOG(nullptr, INFO_LOG_LEVEL, "CSoundEngine::PlayStreaming",
           "No free streaming slot for sound \"%s\"", name.c_str());
    return {};
  }
  CStreamingSoundBuffer* raw = nullptr;
  const HRESULT created =
      CreateStreamingBuffer(&raw, std::move(data), isOgg, kStreamFlags, kStreamHalfCount,
                            kStreamHalfSize, m_streamEvents[slot], name);
  std::lock_guard lock(m_soundMutex);
  m_slotReserved[slot] = false;
  if (Failed(created)) {
    VT_LOG(nullptr, INFO_LOG_LEVEL, "CSoundEngine::PlayStreaming",
           "Could not create a stream for sound \"%s\" (0x%08X)", name.c_str(), unsigned(created));
    return {};
  }
  m_streamSlots[slot].Attach(raw); // the slot takes over the creation reference
  raw->SetFades(fadeInMs, fadeOutMs);
  // The mixer buffer always loops over its halves; the loop flag tells whether the sound
  // file starts again at its end.
  raw->Play(0, kPlayLooping, fadeInMs > 0 ? kSilentVolume : volume, -1, 0);
  raw->SetLoop(loop);
  return CRefPtr<CSoundBuffer>(raw);
}

bool CSoundEngine::AdvanceSilentClock(double seconds) {
  if (!m_mixer || !IsSilentStepped()) return false;
  if (seconds > 0.0) m_silentFramesOwed += seconds * double(m_mixer->GetOutputRate());
  uint64_t frames = uint64_t(m_silentFramesOwed);
  m_silentFramesOwed -= double(frames);
  // A stream's refill sees the cursor in every half, as the refill thread would.
  while (frames > 0) {
    const uint32_t part = uint32_t(std::min<uint64_t>(frames, kSilentStepFrames));
    m_device->MixSilent(part);
    frames -= part;
    RefillPass();
  }
  HousekeepingPass();
  return true;
}

void CSoundEngine::RefillPass() {
  // The streams are taken under the engine's mutex and refilled after it is left, each under
  // its own buffer mutex: decoding 16 halves takes milliseconds, and a play on the
  // user-interface thread must not wait for it. The extra references keep each stream alive
  // through its refill even if the housekeeping lets go of it meanwhile.
  std::array<CRefPtr<CStreamingSoundBuffer>, kStreamSlotCount> streams;
  {
    std::lock_guard lock(m_soundMutex);
    streams = m_streamSlots;
  }
  for (auto& stream : streams)
    if (stream) stream->Refill(stream->GetLoop());
}

void CSoundEngine::HousekeepingPass() {
  std::lock_guard lock(m_soundMutex);
  for (auto& sound : m_oneShotSounds)
    if (sound->HousekeepAndCheckFinished()) sound.Reset();
  std::erase_if(m_oneShotSounds, [](const CRefPtr<CSoundBuffer>& sound) { return !sound; });
  for (auto& slot : m_streamSlots)
    if (slot && slot->HousekeepAndCheckFinished()) slot.Reset();
}

void CSoundEngine::ReleaseAll() {
  std::lock_guard lock(m_soundMutex);
  for (auto& sound : m_oneShotSounds) sound->Stop();
  std::vector<CRefPtr<CSoundBuffer>>().swap(m_oneShotSounds);
  for (int slot = 0; slot < kStreamSlotCount; ++slot) {
    m_streamEvents[slot]->Reset();
    if (m_streamSlots[slot]) {
      m_streamSlots[slot]->Stop();
      m_streamSlots[slot].Reset();
    }
  }
}

SSoundEngineStats CSoundEngine::GetStats() const {
  SSoundEngineStats stats;
  std::lock_guard lock(m_soundMutex);
  stats.oneShotSounds = int(m_oneShotSounds.size());
  for (const auto& slot : m_streamSlots) {
    if (!slot) continue;
    ++stats.streamSlotsUsed;
    stats.staleHalves += slot->GetStaleHalfCount();
  }
  return stats;
}
