// Playback of a frame animation: the play position through the phases and repetitions, the
// talk sound that holds the middle phases, and the advance with time.

#include "logic/Game.h"
#include "scene/Animation.h"

namespace {
// Without a game object nothing counts as skipped.
bool GameIsSkipping() { return g_pGame != nullptr && g_pGame->IsSkipping(); }
} // namespace

// Maps m_position, a frame count running through the phases and their repeats, to m_currentFrame.
// A return of 0 leaves m_currentFrame as it was.
int CAnimation::SelectFrame() {
  const int length = GetPlayLength();
  if (m_frames.empty() || m_position < 0 || m_position >= length) return 0;
  long long start = 0;
  // With four cycles the order is 0, 2, 3, 1: cycle 1 is the ending, stored second but played
  // last.
  for (size_t index = 0; index < m_cycles.size(); ++index) {
    // Play order 0, 2, 3, ..., n-1, 1.
    size_t c = index == 0 ? 0 : (index == m_cycles.size() - 1 ? 1 : index + 1);
    const CCycle& cycle = m_cycles[c];
    const long long frames = (long long)cycle.frames.size();
    // An empty cycle, or one with a repeat of zero or less, spans nothing, so it is passed over
    // and the modulo below never divides by zero.
    const long long span = cycle.repeat > 0 ? frames * cycle.repeat : 0;
    if (m_position < start + span) {
      // After 3 earlier frames, a cycle of 2 frames repeated 3 times covers positions 3 to 8;
      // position 6 gives 3 % 2 = 1.
      const long long offset = (m_position - start) % frames;
      m_currentFrame = cycle.frames[size_t(offset)];
      return 1;
    }
    start += span;
  }
  return 0;
}

int CAnimation::Rewind() {
  // -1 means there is nothing to play; SelectFrame then keeps the old frame.
  m_position = GetPlayLength() > 0 ? 0 : -1;
  SelectFrame();
  StopSound();
  return m_position;
}

int CAnimation::ToLastFrame() {
  m_position = GetPlayLength() - 1;
  if (m_position < 0) m_position = -1;
  SelectFrame();
  StopSound();
  return m_position;
}

int CAnimation::SkipStart() {
  const int length = GetPlayLength();
  if (length <= 0) {
    m_position = -1;
    return m_position;
  }
  // One pass of cycle 0, whatever its repeat; Advance uses the same figure as the start of the
  // middle phases.
  const int startFrames = m_cycles.empty() ? 0 : int(m_cycles[0].frames.size());
  if (startFrames >= length) return Rewind();
  m_position = startFrames;
  SelectFrame();
  return m_position;
}

void CAnimation::SkipToEnd() {
  StopSound();
  m_soundPlaying = false;
  ToLastFrame();
}

int CAnimation::NextFrame(bool loop) {
  const int length = GetPlayLength();
  if (length <= 0) return m_position = -1;
  ++m_position;
  if (m_position >= length) m_position = loop ? 0 : length - 1;
  SelectFrame();
  return m_position;
}

int CAnimation::PrevFrame(bool loop) {
  const int length = GetPlayLength();
  if (length <= 0) return m_position = -1;
  --m_position;
  if (m_position < 0) m_position = loop ? length - 1 : 0;
  SelectFrame();
  return m_position;
}

bool CAnimation::IsSoundPlaying() const { return m_sound && m_sound->IsPlaying(); }

void CAnimation::StopSound() {
  if (m_sound && m_sound->IsPlaying()) m_sound->Stop();
}

int CAnimation::GetSoundLength() const { return m_sound ? m_sound->GetLengthMs() : 0; }

void CAnimation::Advance(float dt, bool& playing, bool loop, int playSound, int holdMiddle,
                         bool mute) {
  if (GameIsSkipping()) playSound = 0;
  if (!playing) return;
  if (m_soundName.empty()) playSound = 0;
  m_soundPlaying = IsSoundPlaying();
  // The frame time is taken only once fps is known to be positive (no division by 0).
  if (dt < 0.0f || !(m_fps > 0.0f)) return;
  const float frameTime = 1.0f / m_fps;

  const int length = GetPlayLength();
  if (m_frames.empty() || length <= 0) m_position = -1;

  m_accumulator += dt;
  // At most one step per call: at 10 fps a dt of 0.25 on an empty accumulator steps once and keeps
  // 0.15. Normal playback therefore lands on endStart exactly, as the equality test below needs.
  if (m_accumulator > frameTime) {
    ++m_position;
    m_accumulator -= frameTime;
  }

  const int startFrames = m_cycles.empty() ? 0 : int(m_cycles[0].frames.size());
  const int endStart = GetEndCycleStart();
  if (holdMiddle || (m_soundPlaying && playSound)) {
    if (m_position == endStart) m_position = startFrames;
  } else if (playSound && m_soundWasPlaying && !m_soundPlaying) {
    // The sound played at the last call and is silent now, so the ending starts at once.
    m_position = endStart;
  } else if (playSound && m_cycles.size() > 2 && m_position == startFrames) {
    if (TalkSoundHandle sound = GetTalkSounds()->PlayTalk(m_soundName)) {
      m_sound = std::move(sound);
      m_soundPlaying = m_sound->IsPlaying();
      // A muted sound still runs, so it still holds the middle phases.
      if (mute) m_sound->SetVolume(-10000);
    }
  }

  if (m_position >= length) {
    if (loop && length > 0) {
      m_position %= length;
    } else {
      m_position = length - 1;
      // This is the caller's own flag, so the next call returns early.
      playing = false;
    }
  }
  // Stored after the branches above, which compare against the previous call's value.
  m_soundWasPlaying = m_soundPlaying;
  SelectFrame();
}
