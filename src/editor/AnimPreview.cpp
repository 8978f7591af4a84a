/*
 * Steers a borrowed CAnimation from the preview's buttons and clicks, keeping just the play, loop,
 * side and positioning flags itself. Time passes only while m_playing is set.
 */
#include "editor/AnimPreview.h"

#include "scene/Animation.h"

void CAnimPreview::Pause() {
  m_playing = false;
  m_animation.StopSound();
}

void CAnimPreview::Stop() {
  m_playing = false;
  m_animation.Rewind();
}

void CAnimPreview::Previous() { m_animation.PrevFrame(m_loop); }
void CAnimPreview::Next() { m_animation.NextFrame(m_loop); }
void CAnimPreview::First() { m_animation.Rewind(); }

void CAnimPreview::Last() {
  m_animation.ToLastFrame();
  m_animation.StopSound();
  m_playing = false;
}

void CAnimPreview::LeftPopup() {
  m_animation.SetPopupDirection(1);
  m_sideChosen = true;
}

void CAnimPreview::RightPopup() {
  m_animation.SetPopupDirection(0);
  m_sideChosen = true;
}

// A click outside the picture leaves positioning armed for another try; a hit ends it.
bool CAnimPreview::Click(int x, int y, int w, int h) {
  if (!m_positioning || x < 0 || y < 0 || x > w || y > h) return false;
  m_animation.PopupX = x;
  m_animation.PopupY = y;
  m_positioning = false;
  return true;
}

void CAnimPreview::Advance(float dt, int playSound) {
  if (m_playing) m_animation.Advance(dt, m_playing, m_loop, playSound, 0, false);
}

// Frames count from 0 inside, so the first is shown as 1.
int CAnimPreview::FrameNumberShown() const { return m_animation.GetCurrentFrame() + 1; }
