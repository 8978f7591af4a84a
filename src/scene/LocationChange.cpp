// Changing the location, in two halves: a change with a fade-out only remembers where to go;
// when the fade-out has ended the next step shows the loading picture and the step after it
// makes the change (the file read with the frame timer stopped, the characters placed, the
// hotpoints' saved states restored, the entry clip run) and starts the fade-in.

#include <set>
#include <string>

#include "foundation/AppTimer.h"
#include "foundation/GlobalPaths.h"
#include "logic/Game.h"
#include "logic/LogicHotpoint.h"
#include "platform/log/Loging.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/ScenePaths.h"
#include "scene/ScreenFader.h"

using vt::framework::E_FAIL;
using vt::framework::HRESULT;

namespace {

// Restarts the frame timer on every way out of a load, so game time never stays frozen.
struct STimerRestart {
  STimerRestart() { AppTimer(TimerStop); }
  ~STimerRestart() {
    AppTimer(TimerReset);
    AppTimer(TimerStart);
  }
};

// A character placed where no route starts stands there for good: said as the location is
// entered, once per location, character and point.
void WarnPlacedOffGround(CLocation& location, const std::string& name) {
  static std::set<std::string> warned;
  for (int i = 0; i < location.GetCharacterCount(); ++i) {
    const CAnimatedObject* character = location.GetCharacter(i);
    if (character == nullptr || !character->IsVisible()) continue;
    const std::string words =
        location.OffGroundWords(character->GetName(), character->GetX(), character->GetY());
    if (words.empty() || !warned.insert(name + ": " + words).second) continue;
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocation::ChangeLocation",
           "location \"%s\", placed on arrival: %s", name.c_str(), words.c_str());
  }
}

} // namespace

int CLocation::ChangeLocation(const std::string& act, const std::string& location,
                              const SLocationChange& change) {
  if (change.fadeOut) {
    m_pendingAct = act;
    m_pendingLocation = location;
    m_pendingReport = change.report;
    m_loadingShown = false;
    pendingChange = [this] { RunPendingChange(); };
    CScreenFader::GetInstance()->StartFadeOut(fadeTime, false, change.report.ctx, true);
    return 0;
  }
  const std::string left = m_name;
  const std::string actFolder = act.empty() ? m_pendingAct : act;
  const std::string name = act.empty() ? m_pendingLocation : location;
  for (int i = 0; i < GetCharacterCount(); ++i) {
    GetCharacter(i)->Stop();
    GetCharacter(i)->ReleaseCells();
    GetCharacter(i)->RemoveSpeech();
  }
  HRESULT result = E_FAIL;
  {
    STimerRestart timer;
    result = LoadNamedLocation(actFolder, name, change.keepLogicStates);
    if (result >= 0) {
      if (g_pGame) {
        if (arriveWithoutSource) {
          g_pGame->PlaceCharacters(name, "NULL");
        } else {
          g_pGame->PlaceCharacters(left, name);
        }
      }
      WarnPlacedOffGround(*this, name);
      StartLocationSounds();
      RestoreHotpointStates();
      RebuildDrawList();
      if (g_pGame) {
        g_pGame->ClearTimedEvents();
        if (g_pGame->RunsEntryClips()) g_pGame->OnEnterLocation(name);
      }
    }
  }
  for (int i = 0; i < GetCharacterCount(); ++i) GetCharacter(i)->OccupyCells(true);
  // A failed load leaves the old location; the fade-in still comes, so the screen does not
  // stay black and a clip waiting for the change goes on.
  CScreenFader* fader = CScreenFader::GetInstance();
  fader->SetPending(false);
  fader->StartFadeIn(fadeTime, change.report.report, change.report.ctx);
  return result < 0 ? -1 : 0;
}

HRESULT CLocation::LoadNamedLocation(const std::string& act, const std::string& name,
                                     bool keepLogicStates) {
  if (ScenePath::GraphicsReader() == nullptr) return E_FAIL;
  const std::string folder = ScenePath::Join(
      ScenePath::Join(ScenePath::Join(CGlobalPaths::GetInstance()->GetDataRoot(), "locations"),
                      act),
      name);
  CGlobalPaths::GetInstance()->SetLocationFolder(folder);
  if (!keepLogicStates && g_pGame)
    for (auto& hotpoint : m_hotpoints)
      if (CLogicHotpoint* logic = g_pGame->GetHotpoint(hotpoint->GetId())) {
        logic->m_nOffsetX = hotpoint->GetOffsetX();
        logic->m_nOffsetY = hotpoint->GetOffsetY();
        logic->m_nDepth = hotpoint->GetDepth();
      }
  const HRESULT result = LoadFromFolder(folder, name);
  if (result < 0)
    VT_LOG("Cyrrin", TRACE_LOG_LEVEL, "CLocation::ChangeLocation", "Nie mozna wczytac lokacji %s",
           name.c_str());
  return result;
}

void CLocation::RestoreHotpointStates() {
  if (g_pGame == nullptr) return;
  for (auto& hotpoint : m_hotpoints) {
    CLogicHotpoint* logic = g_pGame->GetHotpoint(hotpoint->GetId());
    if (logic == nullptr) {
      VT_LOG("Cyrrin", TRACE_LOG_LEVEL, "CLocation::ChangeLocation", "Nie znaleziono hotpointa %s",
             hotpoint->GetId().c_str());
      continue;
    }
    hotpoint->SetVisible(logic->m_bVisible);
    if (!logic->m_strIdleAnimation.empty()) hotpoint->SetIdleAnimation(logic->m_strIdleAnimation);
    // A static hotpoint moved by a clip (a crate pushed aside) keeps its place too: its
    // offset went into its logic hotpoint when the location was left.
    hotpoint->SetOffset(logic->m_nOffsetX, logic->m_nOffsetY);
    if (logic->m_nDepth != -1) hotpoint->SetDepth(logic->m_nDepth);
  }
}

bool CLocation::IsBeingLeft() const {
  // The very condition under which Update runs the change: a change that a direct change or
  // a load made moot never counts.
  const CScreenFader* fader = CScreenFader::GetInstance();
  return pendingChange && fader->GetMode() == CScreenFader::FadeOut && fader->IsPending();
}

// The step after the fade-out ended shows the loading picture; the step after that changes.
void CLocation::RunPendingChange() {
  if (!m_loadingShown) {
    m_loadingShown = true;
    if (loadingPicture) loadingPicture(true);
    return;
  }
  m_loadingShown = false;
  pendingChange = nullptr;
  SLocationChange change;
  change.report = m_pendingReport;
  ChangeLocation("", "", change);
  if (loadingPicture) loadingPicture(false);
}
