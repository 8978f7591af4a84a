/*
 * Pairs one mixer buffer with the decoder that supplies its samples. The samples are decoded
 * during construction, handed over already decoded, or delivered later through Install. Until
 * Install runs, the owner's calls only record what is wanted; afterwards they act on the mixer
 * buffer. A periodic housekeeping call advances the fades and tells the engine whether the sound
 * may be let go. The mutex is not recursive, so the filling and restoring helpers expect their
 * caller to hold it already.
 */
#include "sound/SoundBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/log/Loging.h"

using namespace vt::audio;

std::atomic<int> CSoundBuffer::s_liveCount{0};
std::atomic<uint64_t> CSoundBuffer::s_wholeBytes{0};

// Without a decoder the format stays at its default and the buffer is filled with silence only.
// The mutex is taken here because FillBuffer requires it, although no other thread can know the
// object yet.
CSoundBuffer::CSoundBuffer(std::unique_ptr<CAudioBuffer> buffer, uint32_t bufferSize,
                           std::unique_ptr<CSoundFile> file, uint32_t creationFlags)
    : m_buffer(std::move(buffer)), m_bufferSize(bufferSize), m_file(std::move(file)),
      m_creationFlags(creationFlags) {
  s_liveCount.fetch_add(1, std::memory_order_acq_rel);
  if (m_file) {
    if (const SWaveFormat* format = m_file->GetFormat()) m_format = *format;
    m_decodedSize = m_file->GetSize();
  }
  if (m_buffer) {
    std::lock_guard lock(m_mutex);
    FillBuffer(false);
  }
}

// The size is read from m_buffer, since the parameter has already been moved from. This relies on
// m_buffer being declared before m_bufferSize, because members are initialised in declaration
// order.
CSoundBuffer::CSoundBuffer(std::unique_ptr<CAudioBuffer> buffer, std::unique_ptr<CSoundFile> file,
                           uint32_t creationFlags, SDecodedWhole)
    : m_buffer(std::move(buffer)), m_bufferSize(m_buffer ? m_buffer->GetSize() : 0),
      m_file(std::move(file)), m_creationFlags(creationFlags) {
  s_liveCount.fetch_add(1, std::memory_order_acq_rel);
  if (m_file)
    if (const SWaveFormat* format = m_file->GetFormat()) m_format = *format;
  m_decodedSize = m_bufferSize;
  m_countedWholeBytes = m_bufferSize;
  s_wholeBytes.fetch_add(m_countedWholeBytes, std::memory_order_acq_rel);
}

CSoundBuffer::CSoundBuffer(uint32_t creationFlags, SDecodingWhole)
    : m_bufferSize(0), m_creationFlags(creationFlags) {
  s_liveCount.fetch_add(1, std::memory_order_acq_rel);
  m_decoding.store(true, std::memory_order_release);
}

// Checks the flag twice: the first test spares the lock once the samples are there, the second
// catches an Install that finished while this thread waited for the mutex. Because the first test
// returns without locking, callers that already hold the mutex may use IsPlaying and SetVolume
// once decoding is over, but not before.
template <class F> bool CSoundBuffer::IfDecoding(F&& f) const {
  if (!m_decoding.load(std::memory_order_acquire)) return false;
  std::lock_guard lock(m_mutex);
  if (!m_decoding.load(std::memory_order_acquire)) return false;
  f();
  return true;
}

void CSoundBuffer::Install(std::unique_ptr<CAudioBuffer> buffer, std::unique_ptr<CSoundFile> file) {
  std::lock_guard lock(m_mutex);
  // A null buffer changes nothing: the sound still counts as being decoded, and waits until GiveUp
  // or a later Install.
  if (!m_decoding.load(std::memory_order_acquire) || !buffer) return;
  m_buffer = std::move(buffer);
  m_file = std::move(file);
  if (m_file)
    if (const SWaveFormat* format = m_file->GetFormat()) m_format = *format;
  m_bufferSize = m_decodedSize = m_countedWholeBytes = m_buffer->GetSize();
  s_wholeBytes.fetch_add(m_countedWholeBytes, std::memory_order_acq_rel);
  // The volume goes in before Play, so the first samples heard already have the level the owner
  // asked for.
  if (m_creationFlags & kCapsCtrlVolume) m_buffer->SetVolume(m_startVolume);
  if (m_startFlags & kPlayLooping) m_loop = true;
  if (m_startWanted && Succeeded(m_buffer->Play(m_startFlags))) m_stoppedByCaller = false;
  // Must stay last: the release store publishes the buffer, format and sizes to threads that read
  // them without the mutex after seeing false.
  m_decoding.store(false, std::memory_order_release);
}

void CSoundBuffer::GiveUp() {
  std::lock_guard lock(m_mutex);
  // m_decoding stays true, so later calls keep taking the recording branch and do not touch the
  // missing buffer; IsPlaying then answers false and housekeeping lets the sound go.
  m_givenUp = true;
}

CSoundBuffer::~CSoundBuffer() {
  // The share is 0 for a sound that was not decoded whole, so subtracting it is right for every
  // kind.
  s_wholeBytes.fetch_sub(m_countedWholeBytes, std::memory_order_acq_rel);
  s_liveCount.fetch_sub(1, std::memory_order_acq_rel);
}

void CSoundBuffer::LogDecoderFailure(const char* function, HRESULT result) {
  if (m_decoderFailureLogged) return;
  m_decoderFailureLogged = true;
  VT_LOG(nullptr, WARN_LOG_LEVEL, function,
         "Could not decode sound \"%s\" (0x%08X): the rest of it plays as silence",
         m_file ? m_file->GetName().c_str() : "", unsigned(result));
}

HRESULT CSoundBuffer::RestoreBuffer(bool* restored) {
  if (restored) *restored = false;
  if (!m_buffer) return CO_E_NOTINITIALIZED;
  uint32_t status = 0;
  if (HRESULT result = m_buffer->GetStatus(&status); Failed(result)) return result;
  // S_FALSE passes Succeeded, so a caller that must refill has to look at *restored and not at the
  // result.
  if (!(status & kStatusBufferLost)) return S_FALSE;
  // Bounded: a buffer that cannot come back yet must not hold the engine's threads (which
  // call this under the engine's lock); the next play or refill tries again.
  HRESULT result = m_buffer->Restore();
  // The first try is above, so 10 attempts mean at most 9 waits, about 90 ms with the mutex held.
  // An error other than a lost buffer ends the loop at once.
  for (int attempt = 1; result == DSERR_BUFFERLOST && attempt < kRestoreAttempts; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    result = m_buffer->Restore();
  }
  if (Failed(result)) return result;
  if (restored) *restored = true;
  return S_OK;
}

HRESULT CSoundBuffer::ReadSound(uint8_t* destination, uint32_t size, bool repeat,
                                uint32_t* filled) {
  *filled = 0;
  if (!m_file) return CO_E_NOTINITIALIZED;
  uint32_t read = 0;
  HRESULT result = m_file->Read(destination, size, &read);
  *filled = std::min(read, size);
  // With repeat, a 1000-byte sound fills 2500 bytes as 1000, 1000 and 500. If a later pass fails,
  // *filled still counts the bytes already written.
  while (Succeeded(result) && repeat && *filled < size) {
    if (result = m_file->ResetFile(); Failed(result)) break;
    read = 0;
    result = m_file->Read(destination + *filled, size - *filled, &read);
    // A rewound sound that gives nothing would otherwise be read again for ever.
    if (read == 0) break;
    *filled += std::min(read, size - *filled);
  }
  return result;
}

HRESULT CSoundBuffer::FillBuffer(bool repeat) {
  if (!m_buffer) return CO_E_NOTINITIALIZED;
  // The result is not needed here: a buffer that is still unusable shows up as a failed Lock.
  RestoreBuffer(nullptr);
  void* part = nullptr;
  uint32_t bytes = 0;
  if (HRESULT result =
          m_buffer->Lock(0, m_bufferSize, &part, &bytes, nullptr, nullptr, kLockEntireBuffer);
      Failed(result))
    return result;
  uint8_t* data = static_cast<uint8_t*>(part);
  uint32_t filled = 0;
  HRESULT result = m_file ? m_file->ResetFile() : CO_E_NOTINITIALIZED;
  if (Succeeded(result)) result = ReadSound(data, bytes, repeat, &filled);
  if (Failed(result)) LogDecoderFailure("CSoundBuffer::FillBuffer", result);
  // If the rewind or the first read failed, filled is 0 and the whole buffer becomes silence.
  std::memset(data + filled, m_format.SilenceByte(), bytes - filled);
  // Unlock always, even after a failed read: the half-written sound ends in silence.
  m_buffer->Unlock(part, bytes, nullptr, 0);
  return Failed(result) ? result : S_OK;
}

HRESULT CSoundBuffer::Play(uint32_t /*priority*/, uint32_t flags, int32_t volume, int32_t frequency,
                           int32_t pan) {
  std::lock_guard lock(m_mutex);
  if (m_decoding.load(std::memory_order_acquire)) {
    m_startWanted = true;
    m_startFlags = flags;
    m_startVolume = volume;
    return S_OK;
  }
  if (!m_buffer) return CO_E_NOTINITIALIZED;
  bool restored = false;
  RestoreBuffer(&restored);
  // Restoring brings back the memory but not the samples, so they are decoded again before
  // playing.
  if (restored) FillBuffer(false);
  if (m_creationFlags & kCapsCtrlVolume) m_buffer->SetVolume(volume);
  if (frequency != -1 && (m_creationFlags & kCapsCtrlFrequency))
    m_buffer->SetFrequency(uint32_t(frequency));
  if (m_creationFlags & kCapsCtrlPan) m_buffer->SetPan(pan);
  if (flags & kPlayLooping) m_loop = true;
  const HRESULT result = m_buffer->Play(flags);
  // Cleared only now, under the buffer's mutex: the housekeeping thread reads the mark and the
  // status together under the same mutex, so it never sees "not paused" on a buffer that is
  // about to resume, and never lets go of a sound its owner is starting again.
  if (Succeeded(result)) m_stoppedByCaller = false;
  return result;
}

HRESULT CSoundBuffer::Stop() {
  if (IfDecoding([this] { m_startWanted = false; })) return S_OK;
  if (!m_buffer) return CO_E_NOTINITIALIZED;
  return m_buffer->Stop();
}

HRESULT CSoundBuffer::StopByCaller() {
  std::lock_guard lock(m_mutex);
  // Marked before the stop and under the same mutex, so housekeeping cannot find the buffer
  // stopped but unmarked and let go of a paused sound.
  m_stoppedByCaller = true;
  if (m_decoding.load(std::memory_order_acquire)) {
    m_startWanted = false;
    return S_OK;
  }
  if (!m_buffer) return CO_E_NOTINITIALIZED;
  return m_buffer->Stop();
}

bool CSoundBuffer::IsPlaying() const {
  bool waiting = false;
  if (IfDecoding([&] { waiting = m_startWanted && !m_givenUp; })) return waiting;
  if (!m_buffer) return false;
  uint32_t status = 0;
  return Succeeded(m_buffer->GetStatus(&status)) && (status & kStatusPlaying);
}

HRESULT CSoundBuffer::SetVolume(int32_t volume) {
  if (IfDecoding([&] { m_startVolume = volume; })) return S_OK;
  if (!m_buffer) return CO_E_NOTINITIALIZED;
  return m_buffer->SetVolume(volume);
}

int32_t CSoundBuffer::GetVolume() const {
  int32_t volume = kVolumeMin;
  if (IfDecoding([&] { volume = m_startVolume; })) return volume;
  if (m_buffer) m_buffer->GetVolume(&volume);
  return volume;
}

uint32_t CSoundBuffer::BytesToMs(uint64_t bytes) const {
  return CSoundFile::BytesToMilliseconds(bytes, m_format);
}

uint32_t CSoundBuffer::GetPositionMs() const {
  if (IsDecoding() || !m_buffer) return 0;
  uint32_t playCursor = 0;
  if (Failed(m_buffer->GetCurrentPosition(&playCursor, nullptr))) return 0;
  return BytesToMs(playCursor);
}

uint32_t CSoundBuffer::GetLengthMs() const {
  if (IsDecoding() || !m_buffer) return 0;
  return BytesToMs(m_decodedSize);
}

uint32_t CSoundBuffer::GetRemainingMs() const {
  if (IsDecoding() || !m_buffer) return 0;
  // Both queries are virtual, so a derived buffer's own length and position are used here and in
  // the fades.
  const uint32_t length = GetLengthMs();
  const uint32_t position = GetPositionMs();
  // A looped stream counts past its length; the remaining time is then 0, not a wrap-around.
  return position < length ? length - position : 0;
}

void CSoundBuffer::SetFades(uint32_t fadeInMs, uint32_t fadeOutMs) {
  m_fadeInMs.store(fadeInMs, std::memory_order_relaxed);
  m_fadeOutMs.store(fadeOutMs, std::memory_order_relaxed);
}

void CSoundBuffer::FadeStep() {
  if (IsDecoding() || !m_buffer) return;
  const uint32_t fadeIn = m_fadeInMs.load(std::memory_order_relaxed);
  const uint32_t fadeOut = m_fadeOutMs.load(std::memory_order_relaxed);
  // With a fade-in of 1000 ms, position 250 gives 750 / 1000 x -10000 = -7500. The fade-out is
  // computed second, so its volume replaces this one when both apply.
  if (fadeIn > 0) {
    const uint32_t position = GetPositionMs();
    if (position < fadeIn)
      SetVolume(int32_t(double(fadeIn - position) / double(fadeIn) * -10000.0));
  }
  if (fadeOut > 0) {
    const uint32_t remaining = GetRemainingMs();
    if (remaining < fadeOut)
      SetVolume(int32_t(double(fadeOut - remaining) / double(fadeOut) * -10000.0));
  }
}

bool CSoundBuffer::IsStoppedByCaller() const {
  std::lock_guard lock(m_mutex);
  return m_stoppedByCaller;
}

bool CSoundBuffer::GetLoop() const {
  std::lock_guard lock(m_mutex);
  return m_loop;
}

void CSoundBuffer::SetLoop(bool loop) {
  std::lock_guard lock(m_mutex);
  m_loop = loop;
}

bool CSoundBuffer::HousekeepAndCheckFinished() {
  std::lock_guard lock(m_mutex);
  const bool decoding = m_decoding.load(std::memory_order_acquire);
  // Still waiting for samples: the sound is kept while a start is wanted, and can go once Stop has
  // withdrawn it.
  if (decoding && !m_givenUp && !m_stoppedByCaller) return !m_startWanted;
  if (decoding && m_givenUp) return true;
  // IsPlaying and FadeStep do not lock again here, because decoding is over and never starts anew;
  // calling them while decoding would deadlock on m_mutex.
  if (!decoding && IsPlaying()) {
    FadeStep();
    return false;
  }
  if (!m_stoppedByCaller) return true;
  // Paused by its owner: kept while somebody besides the engine can still resume it. The
  // count cannot rise from 1 behind our back: only the engine holds the buffer then, and
  // the engine's lock is held by our caller.
  return GetRefCount() <= 1;
}
