/*
 * Keeps a looping buffer of two halves fed from a sound file: Refill finds the half the play
 * cursor is in and writes the other, at most once per crossing. It updates the stale-half watch,
 * picks the half, moves the stop countdown on, then locks, decodes, pads with silence and counts
 * the bytes played. m_mutex guards this state, while the played, stale and streamed totals are
 * atomics read without it. Refills must come at least once per half played, or old audio is heard
 * again.
 */
#include "sound/StreamingSoundBuffer.h"

#include <cstring>

#include "platform/log/Loging.h"

using namespace vt::audio;

// The base takes file over first, so the decoder's held bytes are asked through m_file; the
// parameter has been moved from by then.
CStreamingSoundBuffer::CStreamingSoundBuffer(std::unique_ptr<CAudioBuffer> buffer,
                                             uint32_t bufferSize, std::unique_ptr<CSoundFile> file,
                                             uint32_t halfSize, uint32_t creationFlags)
    : CSoundBuffer(std::move(buffer), bufferSize, std::move(file), creationFlags),
      m_halfSize(halfSize),
      m_countedBytes(uint64_t(bufferSize) + (m_file ? m_file->GetHeldBytes() : 0)) {
  s_streamedBytes.fetch_add(m_countedBytes, std::memory_order_acq_rel);
}

CStreamingSoundBuffer::~CStreamingSoundBuffer() {
  s_streamedBytes.fetch_sub(m_countedBytes, std::memory_order_acq_rel);
}

std::atomic<uint64_t> CStreamingSoundBuffer::s_streamedBytes{0};

uint32_t CStreamingSoundBuffer::GetPositionMs() const {
  if (!m_buffer) return 0;
  return BytesToMs(GetPlayedBytes());
}

bool CStreamingSoundBuffer::HasEnded() const {
  std::lock_guard lock(m_mutex);
  return m_fillWithSilence;
}

void CStreamingSoundBuffer::SetHalfEndEvent(std::shared_ptr<CAudioEvent> event) {
  std::lock_guard lock(m_mutex);
  m_halfEndEvent = std::move(event);
  m_halfEndsSeen = m_halfEndEvent ? m_halfEndEvent->GetSetCount() : 0;
}

void CStreamingSoundBuffer::NoteCursorHalf(uint32_t playCursor) {
  const int half = playCursor < m_halfSize ? 0 : 1;
  if (m_halfEndEvent) {
    // Every half end the cursor passed since the last refill beyond the first is a half that
    // played without a refill seeing it coming.
    const uint32_t ends = m_halfEndEvent->GetSetCount();
    const uint32_t passed = ends - m_halfEndsSeen;
    m_halfEndsSeen = ends;
    if (passed > 1) {
      m_staleHalves.fetch_add(passed - 1, std::memory_order_acq_rel);
      // Both halves are marked as left with their present write counts, so entering the other one
      // next without a new write counts as stale.
      m_halfWritesWhenLeft[0] = m_halfWrites[0];
      m_halfWritesWhenLeft[1] = m_halfWrites[1];
      m_cursorHalf = half;
      return;
    }
  }
  if (half == m_cursorHalf) return;
  // The write counts start at 1 against 0, so the first entry into the second half is not taken
  // for stale.
  if (m_halfWrites[half] == m_halfWritesWhenLeft[half])
    m_staleHalves.fetch_add(1, std::memory_order_acq_rel);
  m_halfWritesWhenLeft[m_cursorHalf] = m_halfWrites[m_cursorHalf];
  m_cursorHalf = half;
}

void CStreamingSoundBuffer::EndSound() {
  m_fillWithSilence = true;
  // The refill that meets the end sets 1, the next one writes silence and makes it 2, and the one
  // after that stops the buffer, when the last audio has played. A second call must not restart
  // the count.
  if (m_stopCountdown == 0) m_stopCountdown = 1;
}

void CStreamingSoundBuffer::CountPlayed(uint32_t playCursor) {
  // The cursor wraps at the buffer's end: from 900 to 100 in 1000 bytes is 1000 - 900 + 100 = 200.
  // Whole laps between two calls are not seen.
  const uint64_t advance = playCursor < m_lastPlayPosition
                               ? uint64_t(m_bufferSize) - m_lastPlayPosition + playCursor
                               : uint64_t(playCursor) - m_lastPlayPosition;
  m_playedBytes.fetch_add(advance, std::memory_order_acq_rel);
  m_lastPlayPosition = playCursor;
}

CSoundBuffer::HRESULT CStreamingSoundBuffer::Refill(bool loopedPlay) {
  std::lock_guard lock(m_mutex);
  if (!m_buffer) return CO_E_NOTINITIALIZED;
  uint32_t playCursor = 0;
  if (HRESULT result = m_buffer->GetCurrentPosition(&playCursor, nullptr); Failed(result))
    return result;
  NoteCursorHalf(playCursor);

  // Write the half the cursor is not in, once per visit of the cursor to the other half.
  if (playCursor < m_halfSize) {
    // The flag starts true because both halves are filled at creation, so nothing is written until
    // the cursor enters the second half.
    if (m_secondHalfWritten) return S_OK;
    m_nextWriteOffset = m_halfSize;
    m_secondHalfWritten = true;
  } else {
    if (!m_secondHalfWritten) return S_OK;
    m_nextWriteOffset = 0;
    m_secondHalfWritten = false;
  }

  if (m_stopCountdown > 0) {
    if (m_stopCountdown > 1) m_buffer->Stop();
    ++m_stopCountdown;
  }
  if (!m_file) return CO_E_NOTINITIALIZED;

  bool restored = false;
  RestoreBuffer(&restored);
  if (restored) {
    m_halfWrites[0]++;
    m_halfWrites[1]++;
    return FillBuffer(false);
  }

  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  HRESULT result =
      m_buffer->Lock(m_nextWriteOffset, m_halfSize, &part1, &bytes1, &part2, &bytes2, 0);
  // The fill below writes through part1 only, so the half must come as one piece.
  if (Succeeded(result) && (bytes2 != 0 || bytes1 != m_halfSize)) {
    m_buffer->Unlock(part1, 0, part2, 0);
    result = E_UNEXPECTED;
  }
  if (Failed(result)) {
    // The half cannot be written: rather than loop what it held, end the sound now.
    if (!m_lockFailureLogged) {
      m_lockFailureLogged = true;
      VT_LOG(nullptr, INFO_LOG_LEVEL, "CStreamingSoundBuffer::Refill",
             "Could not lock half of the stream \"%s\" (0x%08X): the stream stops",
             m_file->GetName().c_str(), unsigned(result));
    }
    EndSound();
    m_buffer->Stop();
    return result;
  }

  uint8_t* data = static_cast<uint8_t*>(part1);
  uint32_t filled = 0;
  if (!m_fillWithSilence) {
    result = ReadSound(data, m_halfSize, loopedPlay, &filled);
    if (Failed(result)) LogDecoderFailure("CStreamingSoundBuffer::Refill", result);
    // The end of the sound, a decoder error, or a looped sound that gives nothing after a
    // rewind: the rest is silence and the stream winds down.
    if (filled < m_halfSize) EndSound();
  }
  // With 300 of 1000 bytes filled, 700 become silence; once the sound has ended, filled stays 0
  // and the whole half does.
  std::memset(data + filled, m_format.SilenceByte(), m_halfSize - filled);
  m_buffer->Unlock(part1, bytes1, nullptr, 0);
  m_halfWrites[m_nextWriteOffset == 0 ? 0 : 1]++;

  if (Succeeded(m_buffer->GetCurrentPosition(&playCursor, nullptr))) CountPlayed(playCursor);
  return Failed(result) ? result : S_OK;
}
