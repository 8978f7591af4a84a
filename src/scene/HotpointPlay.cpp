// A graphic hotpoint's animations: switching the idle animation, extra animations started by
// clips (immediate or deferred), the voice's popup, and the end of an extra animation.

#include "foundation/AppTimer.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/log/Loging.h"
#include "scene/Hotpoint.h"
#include "scene/NarratorServices.h"
#include "scene/SceneReports.h"
#include "scene/ScenePaths.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;
using vt::framework::S_OK;

void CHotpoint::AddEndOffsets() {
  const CAnimation* current = GetCurrentAnimation();
  if (current == nullptr) return;
  m_offsetX += current->EndOffsetX;
  m_offsetY += current->EndOffsetY;
}

void CHotpoint::StartIdleLoop() {
  const bool animated = m_idle.GetPlayLength() > 1;
  m_playing = animated;
  m_looping = animated;
}

HRESULT CHotpoint::SetIdleAnimation(const std::string& name) {
  CPackReader* reader = ScenePath::GraphicsReader();
  if (reader == nullptr) return E_FAIL;
  HRESULT result = E_FAIL;
  m_holding = 0;
  AddEndOffsets();
  m_idleName = name;
  const std::string folder = ScenePath::AnimationFolder(name);
  if (!reader->ListFilesFromPath(folder.c_str()).empty()) {
    if (m_idle.LoadFramesFrom(folder, name.c_str(), "png", 0, Device(), EFrameMode::HoldBytes) <
        0) {
      result = m_idle.LoadDefault(Device());
      VT_LOG("Cyrrin", TRACE_LOG_LEVEL, "CHotpoint::SetIdleAnimation", "brak animacji %s",
             name.c_str());
    } else {
      const std::string anf = ScenePath::Join(folder, name + ".anf");
      std::string text;
      if (ScenePath::ReadText(*reader, anf, text) && m_idle.ReadFromText(text.c_str(), anf))
        result = S_OK;
    }
  } else {
    // No such animation: a static picture of the location's own "hotpoints" folder.
    m_idle.SetBaseName(name.c_str());
    MakeStatic();
    std::vector<CAnimation> extras = std::move(m_extras);
    m_extras.clear();
    result = LoadTextures(Device(), true, ScenePath::Join(m_locationFolder, "hotpoints"));
    m_extras = std::move(extras);
    if (result < 0)
      VT_LOG(nullptr, TRACE_LOG_LEVEL, "CHotpoint::SetIdleAnimation",
             "Can't load static hotpoint %s", name.c_str());
  }
  m_currentExtra = -1;
  StartIdleLoop();
  m_offsetX -= m_idle.StartOffsetX;
  m_offsetY -= m_idle.StartOffsetY;
  return result;
}

HRESULT CHotpoint::LoadExtraAnimations(const std::vector<std::string>& names,
                                       CRenderDevice* device) {
  CPackReader* reader = ScenePath::GraphicsReader();
  if (reader == nullptr) return E_FAIL;
  AppTimer(TimerStop);
  m_extras.clear();
  m_extras.resize(names.size());
  bool failed = false;
  for (size_t i = 0; i < names.size() && !failed; ++i) {
    const std::string folder = ScenePath::AnimationFolder(names[i]);
    const std::string anf = ScenePath::Join(folder, names[i] + ".anf");
    std::string text;
    failed = m_extras[i].LoadFramesFrom(folder, names[i].c_str(), "png", 0, device,
                                        EFrameMode::Lazy) < 0 ||
             !ScenePath::ReadText(*reader, anf, text) ||
             !m_extras[i].ReadFromText(text.c_str(), anf);
  }
  if (failed) m_extras.clear();
  // The load's time is not game time.
  AppTimer(TimerReset);
  AppTimer(TimerStart);
  return failed ? E_FAIL : S_OK;
}

void CHotpoint::PlayAnimation(const std::string& animation, const std::string& text,
                              int clipContext, int popupKind, const std::string& voice,
                              const std::string& spare, int notify, bool muteVoice,
                              bool afterIdle) {
  m_voiceMuted = muteVoice;
  if (afterIdle) {
    m_pending = 1;
    m_looping = false;
    m_pendingPlay = {animation, text, clipContext, popupKind, voice, spare, notify};
    return;
  }
  RemovePopup();
  m_holding = 0;
  AddEndOffsets();
  m_notify = notify;
  m_clipContext = clipContext;
  m_clipRun = CurrentClipRun();
  if (LoadExtraAnimations({animation}, Device()) < 0 &&
      LoadExtraAnimations({"default"}, Device()) < 0) {
    // Nothing to play, not even "default": the hotpoint stays idle and the clip goes on.
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CHotpoint::PlayAnimation",
           "hotpoint %s: neither \"%s\" nor \"default\" can be loaded; the play ends at once",
           m_id.c_str(), animation.c_str());
    m_currentExtra = -1;
    m_offsetX -= m_idle.StartOffsetX;
    m_offsetY -= m_idle.StartOffsetY;
    StartIdleLoop();
    m_clipContext = -1;
    if (m_notify) ReportClipDone(clipContext, m_clipRun);
    return;
  }
  CAnimation& extra = m_extras[0];
  m_currentExtra = 0;
  m_playing = true;
  m_looping = false;
  m_hasVoice = voice.empty() ? 0 : 1;
  extra.SetName(voice);
  extra.Rewind();
  m_offsetX -= extra.StartOffsetX;
  m_offsetY -= extra.StartOffsetY;
  if (text.empty()) {
    m_popupId = 0;
    return;
  }
  m_tailFlag = extra.PopupDirection == 0;
  m_speechText = text;
  m_popupKind = popupKind;
  const CGlobalPaths* paths = CGlobalPaths::GetInstance();
  if (extra.PopupX != -1) {
    m_popupX = m_x + m_offsetX + extra.PopupX - paths->GetScrollX();
    m_popupY = m_y + m_offsetY + extra.PopupY - paths->GetScrollY();
  } else {
    m_popupX = m_x + m_offsetX + extra.StartOffsetX - paths->GetScrollX();
    m_popupY = m_y + m_offsetY + std::max(extra.StartTop, extra.EndTop);
  }
}

void CHotpoint::Update(float dt, bool idleVoice) {
  if (!(dt > 0.0f)) return; // a step of no time (a fade) changes nothing
  if (!m_visible) {
    // A hidden hotpoint shows nothing, so its plays end at once: a clip waiting on one must
    // not hang. A deferred play starts now and ends with the next finishing step.
    FinishAnimation();
    return;
  }
  if (m_currentExtra == -1) {
    m_idle.Advance(dt, m_playing, m_looping, idleVoice ? 1 : 0, 0, false);
    if (m_pending && !m_playing) StartPendingPlay();
    return;
  }
  if (m_currentExtra < 0 || m_currentExtra >= int(m_extras.size())) return;
  CAnimation& extra = m_extras[size_t(m_currentExtra)];
  extra.Advance(dt, m_playing, m_looping, m_hasVoice, 0, m_voiceMuted);
  const bool voicePlaying = extra.IsSoundPlaying();
  if (!m_popupShown && voicePlaying) {
    m_popupShown = true;
    m_popupId = 0;
    INarratorServices* narrator = GetNarratorServices();
    if (!m_speechText.empty() && narrator != nullptr)
      m_popupId = narrator->Say(m_popupKind, m_popupX, m_popupY, m_speechText, m_tailFlag ? 1 : 0,
                                extra.GetSoundLength(), 0, true);
  } else if (m_popupShown && !voicePlaying) {
    m_popupShown = false;
    RemovePopup();
  }
}

bool CHotpoint::FinishIfEnded(bool returnToIdle) {
  if (m_currentExtra < 0 || m_currentExtra >= int(m_extras.size()) || m_playing || m_holding)
    return false;
  RemovePopup();
  m_speechText.clear();
  m_popupShown = false;
  if (returnToIdle)
    ReturnToIdle();
  else
    m_holding = 1;
  // The report is the last thing done: the clip it continues may change the location.
  const int context = m_clipContext;
  m_clipContext = -1;
  if (m_notify) ReportClipDone(context, m_clipRun);
  return true;
}

void CHotpoint::ReturnToIdle() {
  if (m_currentExtra >= 0 && m_currentExtra < int(m_extras.size())) {
    const CAnimation& extra = m_extras[size_t(m_currentExtra)];
    m_offsetX += extra.EndOffsetX - m_idle.StartOffsetX;
    m_offsetY += extra.EndOffsetY - m_idle.StartOffsetY;
  }
  m_currentExtra = -1;
  StartIdleLoop();
  m_idle.Rewind();
  m_holding = 0;
}

void CHotpoint::StartPendingPlay() {
  m_pending = 0;
  const SPendingPlay p = m_pendingPlay;
  PlayAnimation(p.animation, p.text, p.clipContext, p.popupKind, p.voice, p.spare, p.notify,
                m_voiceMuted, false);
}

// Ends the play at once, however long it would run (a slow or endless frame rate, many
// repeats): the next update finishes it. A deferred play does not wait for the idle loop.
void CHotpoint::FinishAnimation() {
  if (m_pending) StartPendingPlay();
  if (m_currentExtra < 0 || m_currentExtra >= int(m_extras.size()) || !m_playing) return;
  m_extras[size_t(m_currentExtra)].SkipToEnd();
  m_playing = false;
  m_looping = false;
}

void CHotpoint::StopSound() {
  if (CAnimation* current = GetCurrentAnimation()) current->StopSound();
}
