/*
 * Runs one fade at a time as a countdown: a start call stores the fade's data, and each Update
 * takes off the elapsed time, reports the end if asked to and recomputes the grey.
 */
#include "scene/ScreenFader.h"
#include "scene/SceneSingletons.h"

#include <cmath>

#include "scene/SceneReports.h"

using ScreenFaderInstance = vt::CSingleInstance<CScreenFader, vt::singletons::kScreenFader>;

CScreenFader* CScreenFader::GetInstance() {
  return ScreenFaderInstance::Get([] { return new CScreenFader(); });
}

void CScreenFader::Release() { ScreenFaderInstance::Release(); }

void CScreenFader::Start(int mode, float seconds, bool notify, int action) {
  // A new fade overwrites a running one, whose end is then not reported. The colour changes only
  // at the next Update.
  m_timeLeft = seconds;
  m_totalTime = seconds;
  m_notify = notify;
  m_action = action;
  m_mode = mode;
  m_run = CurrentClipRun();
}

void CScreenFader::StartFadeIn(float seconds, bool notify, int action) {
  Start(FadeIn, seconds, notify, action);
}

void CScreenFader::StartFadeOut(float seconds, bool notify, int action, bool pending) {
  Start(FadeOut, seconds, notify, action);
  m_pending = pending;
}

void CScreenFader::Update(float dt) {
  if (m_timeLeft >= 0.0f) {
    m_timeLeft -= dt;
    if (m_timeLeft < 0.0f && m_notify) {
      const int action = m_action;
      // Cleared before the report, so a fade started from within it keeps its own action.
      m_action = -1;
      ReportClipDone(action, m_run);
    }
  }
  int grey = 0;
  // A fade of no length (or a bad one) counts as finished: no division of 0 by 0.
  if (m_timeLeft >= 0.0f && m_totalTime > 0.0f && std::isfinite(m_timeLeft / m_totalTime))
    grey = int(m_timeLeft / m_totalTime * 255.0f);
  if (grey < 0) grey = 0;
  if (grey > 255) grey = 255;
  // With 0.5 of 2 seconds left the grey is int(0.25 * 255) = 63 for a fade-out and 192 for a
  // fade-in.
  if (m_mode == FadeIn) grey = 255 - grey;
  m_colour = 0xFF000000u + ArgbColor(grey) * 0x10000u + ArgbColor(grey) * 0x100u + ArgbColor(grey);
}
