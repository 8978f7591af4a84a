// The animation element when played: chooses the character or hotpoint, the animation (a
// direction family's member for the character's facing), the voice shared by digit groups,
// and starts the animation with a completion report.

#include "platform/AsciiText.h"
#include "logic/AnimationDef.h"
#include "logic/ClipAnimation.h"
#include "logic/Game.h"
#include "platform/log/Loging.h"

namespace {} // namespace

int CClipAnimation::Play(int ctx) {
  CGame* game = CGame::GetInstance();

  // Digit groups share a voice: 1 to 9 leave theirs, 0 speaks the one left with the hold flag.
  std::string voice = m_strVoice;
  bool hold = false;
  if (!m_strGroup.empty() && m_strGroup[0] >= '0' && m_strGroup[0] <= '9') {
    if (m_strGroup[0] == '0') {
      voice = game->GetGroupVoice();
      hold = true;
    } else {
      game->SetGroupVoice(m_strVoice);
    }
  }

  ISceneLocation* location = game->GetSceneLocation();
  if (!location) return 0;
  // The animation element always waits for its animation's end.
  SAnimationRequest request{.text = m_strText,
                            .popupKind = m_nPopupKind,
                            .voice = voice,
                            .soundEffect = m_strSfx,
                            .report = SClipReport::To(ctx),
                            .hold = hold};
  CAnimationDef* def = game->GetAnim(m_strId);
  std::string animation = "default";
  if (def) {
    animation = def->GetName();
    if (def->GetGroup() == "GROUP") { // a direction family: the member for the facing
      int index = -1;
      const int direction = location->GetCharacterDirection(m_strCharacter, index);
      if (direction == 0) { // the character is not here: the clip ends
        if (CClip* running = game->GetRunningClip()) running->m_nIndex = 0;
        game->DropClip();
        game->ContinueClip(ctx, true);
        return 0;
      }
      CAnimationDef* member = game->GetAnimByDirection(
          def->GetName(), CGame::DirectionLetter(direction), m_strCharacter);
      ISceneCharacter* character = member ? location->GetCharacter(index) : nullptr;
      if (!character) return 0;
      request.name = member->GetName();
      character->PlayAnimation(request);
      return 1;
    }
  } else {
    VT_LOG("Astel", TRACE_LOG_LEVEL, "CClipAnimation::Play", "Animation doesn't exist");
  }

  if (IsPlayableCharacter(m_strCharacter)) {
    int index = -1;
    if (location->GetCharacterDirection(m_strCharacter, index) == 0) return 0;
    ISceneCharacter* character = location->GetCharacter(index);
    if (!character) return 0;
    request.name = animation;
    character->PlayAnimation(request);
    return 1;
  }
  const std::string id = game->GetActId() + "\\" + location->GetName() + "\\" + m_strCharacter;
  ISceneHotpoint* hotpoint = location->GetHotpointById(id);
  if (!hotpoint) {
    VT_LOG("Astel", WARN_LOG_LEVEL, "CClipAnimation::Play",
           "Animation \"%s\": no character or hotpoint \"%s\" here", m_strId.c_str(), id.c_str());
    return 0;
  }
  game->AddAnimatingHotpoint(hotpoint);
  request.name = animation;
  hotpoint->PlayAnimation(request,
                          m_bDeferredStart ? EAnimationStart::WhenIdle : EAnimationStart::Now);
  return 1;
}
