// What each clip action does when the clip runner plays it. Most finish at once
// and report their completion from inside Play; walks, turns, fades, location changes and
// pictures hand the report to whatever carries them out. An action whose request the scene
// would never report (an invisible walker, a walk to where the character stands or to
// itself, a turn to no direction, a picture that cannot be read) reports at once instead, so
// a clip never waits for ever.

#include <cctype>

#include "foundation/AppConfig.h"
#include "foundation/ResourcePacks.h"
#include "platform/AsciiText.h"
#include "logic/AnimationDef.h"
#include "logic/ClipActions.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/HotpointClip.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

namespace {

CGame* Game() { return CGame::GetInstance(); }

// Reports the element done at once; the report's own result is not the action's.
int ReportNow(int ctx) {
  Game()->ContinueClip(ctx, true);
  return 1;
}

// The scene's character of that name; null when the location has none.
ISceneCharacter* FindSceneCharacter(const std::string& name) {
  ISceneLocation* location = Game()->GetSceneLocation();
  if (!location) return nullptr;
  int index = -1;
  if (location->GetCharacterDirection(name, index) == 0) return nullptr;
  return location->GetCharacter(index);
}

// The full id of a hotpoint of the location on screen: act, location, own id.
std::string SceneHotpointId(const std::string& ownId) {
  CGame* game = Game();
  return game->GetActId() + "\\" + game->GetSceneLocation()->GetName() + "\\" + ownId;
}

ISceneHotpoint* SceneHotpoint(const std::string& fullId) {
  ISceneLocation* location = Game()->GetSceneLocation();
  return location ? location->GetHotpointById(fullId) : nullptr;
}

// The character a walk or turn keyword names ("tevoa", "bramsely"); empty for others.
const char* KeywordCharacter(const std::string& text) {
  if (vt::text::EqualsNoCase(text, "tevoa")) return "Tevo";
  if (vt::text::EqualsNoCase(text, "bramsely")) return "Bramsel";
  return nullptr;
}

// A name the scene turns into a path must stay inside its folder.
bool IsSafeName(const char* action, const std::string& id, const std::string& name) {
  if (!name.empty() && vt::fs::ResolveInside(name)) return true;
  VT_LOG("Astel", WARN_LOG_LEVEL, action,
         "Action \"%s\": \"%s\" is no name inside the game's folders; ignored", id.c_str(),
         name.c_str());
  return false;
}

bool IsLastElementOfRunningClip(const CClipElement* element) {
  const CClip* clip = Game()->GetRunningClip();
  return clip && clip->m_nIndex == clip->GetElementCount() - 1 &&
         clip->GetElement(clip->m_nIndex) == element;
}

} // namespace

// ---- walk and turn ------------------------------------------------------------------------

int CActionGoTo::Play(int ctx) {
  CGame* game = Game();
  ISceneCharacter* walker = FindSceneCharacter(m_strCharacter);
  if (!game->GetSceneLocation() || !walker) return 0;
  if (!walker->IsVisible()) return ReportNow(ctx); // a hidden character does not walk
  const std::string& target = m_Target.text;
  if (vt::text::EqualsNoCase(target, "hp")) {
    ISceneHotpoint* hotpoint = game->GetClickedHotpoint(ctx);
    if (!hotpoint) return ReportNow(ctx);
    walker->GoToHotpoint(hotpoint, SClipReport::To(ctx));
    return 1;
  }
  const char* other = KeywordCharacter(target);
  if (!other) {
    if (walker->GetX() == m_Target.x && walker->GetY() == m_Target.y) return ReportNow(ctx);
    walker->GoToXY(m_Target.x, m_Target.y, ctx);
    return 1;
  }
  ISceneCharacter* character = FindSceneCharacter(other);
  if (!character) return 0;
  if (character == walker) return ReportNow(ctx); // the scene would neither walk nor report
  walker->GoToAnimObject(character, SClipReport::To(ctx));
  return 1;
}

int CActionTurnTo::Play(int ctx) {
  CGame* game = Game();
  ISceneCharacter* turner = FindSceneCharacter(m_strCharacter);
  if (!game->GetSceneLocation() || !turner) return 0;
  const std::string& target = m_Target.text;
  const bool characterClicked = game->IsTevoClicked() || game->IsBramselClicked();
  if (vt::text::EqualsNoCase(target, "hp") && !characterClicked) {
    ISceneHotpoint* hotpoint = game->GetClickedHotpoint(ctx);
    if (!hotpoint) return ReportNow(ctx);
    turner->TurnToHotpoint(hotpoint, SClipReport::To(ctx));
    return 1;
  }
  if (m_Target.point) {
    // Where it stands there is no direction to turn to, and the scene would not report.
    if (turner->GetX() == m_Target.x && turner->GetY() == m_Target.y) return ReportNow(ctx);
    turner->TurnToXY(m_Target.x, m_Target.y, SClipReport::To(ctx));
    return 1;
  }
  const char* other = KeywordCharacter(target);
  if (!other) {
    if (characterClicked) {
      other = game->IsTevoClicked() ? "Tevo" : "Bramsel";
    } else if (target.empty()) {
      return 0;
    } else {
      const char letter = vt::text::ToUpperAscii(target[0]);
      const int direction = CGame::LetterToDirection(letter);
      if (direction == 0) { // no direction: the scene would not report the turn
        VT_LOG("Astel", WARN_LOG_LEVEL, "CActionTurnTo::Play",
               "Action \"%s\": \"%s\" is no direction A to H; not turned", m_strId.c_str(),
               target.c_str());
        return ReportNow(ctx);
      }
      turner->TurnTo(direction, SClipReport::To(ctx));
      return 1;
    }
  }
  ISceneCharacter* character = FindSceneCharacter(other);
  if (!character) return 0;
  if (character == turner) return ReportNow(ctx);
  if (character->GetX() == turner->GetX() && character->GetY() == turner->GetY())
    return ReportNow(ctx); // the other stands on the same spot: no direction to turn to
  turner->TurnToAnimObject(character, SClipReport::To(ctx));
  return 1;
}

// ---- location, fade, act ------------------------------------------------------------------

int CActionChangeLocation::Play(int ctx) {
  CGame* game = Game();
  ISceneLocation* location = game->GetSceneLocation();
  if (!location || !game->GetAct()) return 1;
  if (!IsSafeName("CActionChangeLocation::Play", m_strId, m_strTarget)) return ReportNow(ctx);
  location->SetStartPlacement(false);
  const std::string actId = game->GetAct()->GetId();
  if (game->GetRunningClip() && !IsLastElementOfRunningClip(this)) {
    // The end of the fade-in reports; a change that cannot start would never report.
    if (location->ChangeLocation(actId, m_strTarget,
                                 {.fadeOut = true, .report = SClipReport::To(ctx)}) < 0) {
      VT_LOG("Astel", WARN_LOG_LEVEL, "CActionChangeLocation::Play",
             "Location \"%s\" of act \"%s\" could not be entered; the clip goes on",
             m_strTarget.c_str(), actId.c_str());
      return ReportNow(ctx);
    }
    return 1;
  }
  game->StopSkipping();
  game->AbortClip();
  // No report: the clip is over, and the new location's own entry clip must not be advanced
  // by the end of this fade-in.
  location->ChangeLocation(actId, m_strTarget, {.fadeOut = true});
  return 1;
}

int CActionFade::Play(int ctx) {
  CGame* game = Game();
  IScreenFader* fader = game->GetServices().fader;
  if (!game->GetSceneLocation() || !fader) return ReportNow(ctx); // nothing would report the fade
  if (m_nFadeIn)
    fader->StartFadeIn(3.0f, SClipReport::To(ctx));
  else
    fader->StartFadeOut(3.0f, SClipReport::To(ctx), EFadeOutEnd::Nothing);
  return 1;
}

int CActionFinishAct::Play(int ctx) {
  CGame* game = Game();
  game->StopSkipping();
  const std::string gameFile = vt::fs::ResolveInside(m_strGameFile).value_or("");
  if (gameFile.empty()) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CActionFinishAct::Play",
           "Action \"%s\": \"%s\" is no game file inside the resource folder; the act goes on",
           m_strId.c_str(), m_strGameFile.c_str());
    return ReportNow(ctx);
  }
  const std::string path = CResourcePacks::GetInstance()->GetPath() + "/" + gameFile;
  game->SetLoadInitialTriggers(false);
  CAppConfig::GetInstance()->Load(path);
  const bool loaded = game->LoadGameXml(path, "", true);
  game->SetLoadInitialTriggers(true);
  if (!loaded) { // the old act stays: let its clip go on instead of waiting for ever
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CActionFinishAct::Play",
           "Action \"%s\": the next act \"%s\" did not load; the act goes on", m_strId.c_str(),
           path.c_str());
    return ReportNow(ctx);
  }
  // The clip that ran this element belonged to the replaced model: nothing reports.
  return 1;
}

// ---- pictures and sounds ------------------------------------------------------------------

int CActionShowPicture::Play(int ctx) {
  CGame* game = Game();
  if (game->IsSkipping()) return ReportNow(ctx);
  // A schedule of a clip that was aborted or ended before its event fired does not count.
  const bool scheduled = m_bScheduled && m_nScheduledRun == game->GetClipRun();
  if (m_fPictureDelay > 0.0f && !scheduled) {
    // The event plays this element again after the delay, which then shows the picture.
    game->AddTimedEvent(this, ctx, IsLastElementOfRunningClip(this) ? 1 : 0);
    m_bScheduled = true;
    m_nScheduledRun = game->GetClipRun();
    return 1;
  }
  m_bScheduled = false;
  ISceneLocation* location = game->GetSceneLocation();
  // A picture that is missing, or there but not decodable, is never shown and never reports:
  // the element ends at once rather than leaving its clip waiting.
  if (!location || !IsSafeName("CActionShowPicture::Play", m_strId, m_strFile) ||
      !location->HasStaticPicture(m_strFile) ||
      !location->ShowStaticPicture(m_strFile, m_fSeconds, ctx)) {
    VT_LOG("Astel", WARN_LOG_LEVEL, "CActionShowPicture::Play",
           "Picture \"%s\" cannot be shown; the clip goes on", m_strFile.c_str());
    return ReportNow(ctx);
  }
  return 1;
}

int CActionPlaySound::Play(int ctx) {
  CGame* game = Game();
  game->StopActionSound();
  ISoundServices* sound = game->GetServices().sound;
  if (!game->IsSkipping() && sound)
    game->GetCurrentSound() =
        m_bEffect ? sound->PlayFx(m_strSoundName) : sound->PlayTalk(m_strSoundName);
  return ReportNow(ctx);
}

// ---- game state ---------------------------------------------------------------------------

int CActionSetTrigger::Play(int ctx) {
  CGame* game = Game();
  CTrigger* trigger = CGameState::GetInstance()->GetTrigger(m_nTriggerId);
  if (!trigger) return ReportNow(ctx);
  ISoundServices* sound = game->GetServices().sound;
  if (m_bState && !game->IsSkipping() && sound) {
    const char* effect = nullptr;
    if (game->GetInventory().GetItemByName(trigger->GetName()))
      effect = "item";
    else if (game->GetAct() && game->GetAct()->FindLocation(trigger->GetName()))
      effect = "location";
    if (effect) game->GetCurrentSound() = sound->PlayFx(effect);
  }
  trigger->SetState(m_bState);
  return ReportNow(ctx);
}

int CActionSetCounter::Play(int ctx) {
  CLogicHotpoint* hotpoint = Game()->FindLogicHotpoint(m_strHotpointId);
  CHotpointClip* rule = hotpoint ? hotpoint->GetHotpointClip(m_nAction, m_strItemId) : nullptr;
  if (rule) {
    if (m_nValue == 0) m_nValue = 1;
    if (m_nValue < 1) { // a counter below 1 would never be matched again
      VT_LOG("Astel", WARN_LOG_LEVEL, "CActionSetCounter::Play",
             "Action \"%s\": counter %d taken as 1", m_strId.c_str(), m_nValue);
      m_nValue = 1;
    }
    rule->m_nClickCounter = m_nValue;
  }
  return ReportNow(ctx);
}

int CActionSetIdleAnimation::Play(int ctx) {
  CGame* game = Game();
  if (game->GetSceneLocation()) {
    CLogicHotpoint* hotpoint = game->FindLogicHotpoint(m_strHotpointId);
    CAnimationDef* def = hotpoint ? game->GetAnimByName(m_strAnimationName) : nullptr;
    if (def) {
      hotpoint->m_strIdleAnimation = def->GetName();
      if (ISceneHotpoint* graphic = SceneHotpoint(m_strHotpointId))
        graphic->SetIdleAnimation(def->GetName());
    }
  }
  return ReportNow(ctx);
}

int CActionPlayNonBlockedAnimation::Play(int ctx) {
  CGame* game = Game();
  CAnimationDef* def = game->GetAnimByName(m_strAnimationName);
  if (!def || !game->GetSceneLocation()) return ReportNow(ctx);
  if (IsPlayableCharacter(m_strCharacter)) {
    if (ISceneCharacter* character = FindSceneCharacter(m_strCharacter))
      character->PlayAnimation({.name = def->GetName()});
  } else if (ISceneHotpoint* hotpoint = SceneHotpoint(SceneHotpointId(m_strCharacter))) {
    game->AddAnimatingHotpoint(hotpoint);
    hotpoint->PlayAnimation({.name = def->GetName()}, EAnimationStart::Now);
  }
  return ReportNow(ctx);
}

int CActionSetVisible::Play(int ctx) {
  CGame* game = Game();
  if (game->GetSceneLocation()) {
    if (IsPlayableCharacter(m_strTarget)) {
      if (ISceneCharacter* character = FindSceneCharacter(m_strTarget))
        character->SetVisible(m_bVisible);
    } else if (CLogicHotpoint* hotpoint = game->FindLogicHotpoint(m_strTarget)) {
      hotpoint->m_bVisible = m_bVisible;
      if (ISceneHotpoint* graphic = SceneHotpoint(m_strTarget)) graphic->SetVisible(m_bVisible);
    }
  }
  return ReportNow(ctx);
}

int CActionSetHotpointDepth::Play(int ctx) {
  if (CLogicHotpoint* hotpoint = Game()->FindLogicHotpoint(m_strHotpointId)) {
    hotpoint->m_nDepth = m_nDepth;
    if (ISceneHotpoint* graphic = SceneHotpoint(m_strHotpointId)) graphic->SetDepth(m_nDepth);
  }
  return ReportNow(ctx);
}

int CActionSetPos::Play(int ctx) {
  if (IsPlayableCharacter(m_strCharacterName))
    if (ISceneCharacter* character = FindSceneCharacter(m_strCharacterName))
      character->SetPosition(m_nX, m_nY);
  return ReportNow(ctx);
}

int CActionSetTechMap::Play(int ctx) {
  CGame* game = Game();
  ISceneLocation* location = game->GetSceneLocation();
  if (m_strFileName.empty() || !vt::fs::ResolveInside(m_strFileName)) {
    VT_LOG("Astel", WARN_LOG_LEVEL, "CActionSetTechMap::Play",
           "Action \"%s\": map \"%s\" is not a file of the location's folder; not changed",
           m_strId.c_str(), m_strFileName.c_str());
    return ReportNow(ctx);
  }
  if (location && location->SetTechMap(m_strFileName) >= 0 && game->GetAct())
    if (CLogicLocation* logic = game->GetAct()->FindLocation(location->GetName()))
      logic->m_strTechMap = m_strFileName; // a saved game keeps it
  return ReportNow(ctx);
}

int CActionStorePos::Play(int ctx) {
  CGame* game = Game();
  if (!m_bRestore) {
    game->StorePositions();
  } else {
    int tevoX = 0, tevoY = 0, bramselX = 0, bramselY = 0;
    game->GetStoredPositions(tevoX, tevoY, bramselX, bramselY);
    game->SetCharacterPositions(tevoX, tevoY, bramselX, bramselY);
  }
  return ReportNow(ctx);
}

int CActionOpenMap::Play(int ctx) {
  if (IScreenServices* screens = Game()->GetServices().screens) screens->ShowMap();
  return ReportNow(ctx);
}
