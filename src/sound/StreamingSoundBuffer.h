#pragma once
// A stream: a short mixer buffer of two halves that always loops, while the engine's refill
// thread rewrites the half that is not playing with the next part of the sound. Long music,
// ambience and speech need only the two halves in memory.
//
// The loop flag (CSoundBuffer::GetLoop) tells whether the sound file starts again at its end;
// otherwise the sound's last half is followed by a half of silence and the buffer stops at
// the refill after that, which is when IsPlaying turns false.
//
// A decoder that fails in the middle of the sound, or gives nothing after a rewind, ends the
// stream the same way (silence, then stop), looped or not: its halves are never left holding
// old audio, and the refill never spins. A half that cannot be locked stops the stream at
// once. Each such failure is logged once.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioEvent.h"

#include "sound/SoundBuffer.h"

class CStreamingSoundBuffer : public CSoundBuffer {
public:
  // The base fills both halves from the start of the sound.
  CStreamingSoundBuffer(std::unique_ptr<vt::audio::CAudioBuffer> buffer, uint32_t bufferSize,
                        std::unique_ptr<CSoundFile> file, uint32_t halfSize,
                        uint32_t creationFlags);

  // Rewrites the half that is not playing when the play cursor has moved into the other one;
  // 0 (S_OK) when there is nothing to do. loopedPlay: the sound file starts again at its end.
  HRESULT Refill(bool loopedPlay);

  // The bytes played so far, counted at each refill that writes a half, in milliseconds.
  uint32_t GetPositionMs() const override;
  uint64_t GetPlayedBytes() const { return m_playedBytes.load(std::memory_order_acquire); }
  uint32_t GetHalfSize() const { return m_halfSize; }

  // The event the mixer sets at the end of each half (the engine's slot event). With it the
  // stale-half watch also sees halves the cursor passed between two refills.
  void SetHalfEndEvent(std::shared_ptr<vt::audio::CAudioEvent> event);

  // The times the play cursor entered a half that had not been rewritten since it last
  // played (stale audio), as seen by the refills. Always 0 while refills keep up.
  uint32_t GetStaleHalfCount() const { return m_staleHalves.load(std::memory_order_acquire); }
  // True once the sound has ended (the halves now get silence).
  bool HasEnded() const;

  // The bytes the streams alive in the process hold (their halves and their decoders'
  // state), which the engine keeps within vt::limits::kMaxStreamedSoundsTotalBytes.
  static uint64_t GetStreamedBytes() { return s_streamedBytes.load(std::memory_order_acquire); }
  ~CStreamingSoundBuffer() override;

private:
  // With m_mutex held.
  void NoteCursorHalf(uint32_t playCursor);
  void EndSound();
  void CountPlayed(uint32_t playCursor);

  uint32_t m_lastPlayPosition = 0;
  std::atomic<uint64_t> m_playedBytes{0}; // 64 bits: a uint32 wraps after hours of music
  const uint32_t m_halfSize;
  uint32_t m_nextWriteOffset = 0;
  bool m_fillWithSilence = false;
  int m_stopCountdown = 0;
  bool m_secondHalfWritten = true;

  // Stale-half watch: writes per half, and the write count of each half when the cursor last
  // left it.
  uint64_t m_halfWrites[2] = {1, 1};
  uint64_t m_halfWritesWhenLeft[2] = {0, 0};
  int m_cursorHalf = 0;
  std::shared_ptr<vt::audio::CAudioEvent> m_halfEndEvent;
  uint32_t m_halfEndsSeen = 0;
  std::atomic<uint32_t> m_staleHalves{0};
  bool m_lockFailureLogged = false;
  const uint64_t m_countedBytes; // this stream's share of s_streamedBytes
  static std::atomic<uint64_t> s_streamedBytes;
};
