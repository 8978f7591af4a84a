// The player's clicks on hotpoints and characters: each lets the clicked logic hotpoint choose
// and start a clip.

#include "platform/AsciiText.h"
#include "logic/Game.h"

// A click while the location is being left (during a change's fade-out) starts nothing: the
// clip would go on in the next location, its line said there and its hotpoint index naming
// another hotpoint.
void CGame::HotpointAction(int hotpointIndex, int action, const std::string& item) {
  if (m_pRunningClip || !m_pLocation) return; // one clip at a time
  if (m_pLocation->IsBeingLeft()) return;
  ISceneHotpoint* graphic = m_pLocation->GetHotpoint(hotpointIndex);
  if (!graphic) return;
  // The hotpoint index travels with the clip as its context.
  if (CLogicHotpoint* hotpoint = GetHotpoint(graphic->GetId()))
    hotpoint->Execute(hotpointIndex, action, item);
}

void CGame::CharacterAction(const std::string& name, int action, const std::string& item) {
  if (m_pRunningClip || (m_pLocation && m_pLocation->IsBeingLeft())) return;
  // While the flag is set, a turn action knows that a click on that character started the clip.
  if (vt::text::EqualsNoCase(name, "Bramsel")) {
    if (!m_pBramselHotpoint) return; // no game loaded yet
    m_bBramselClicked = 1;
    m_pBramselHotpoint->Execute(-1, action, item);
    m_bBramselClicked = 0;
  } else if (vt::text::EqualsNoCase(name, "Tevo")) {
    if (!m_pTevoHotpoint) return;
    m_bTevoClicked = 1;
    m_pTevoHotpoint->Execute(-1, action, item);
    m_bTevoClicked = 0;
  }
}

ISceneCharacter* CGame::FindCharacter(const std::string& name, int* direction) {
  if (!m_pLocation) return nullptr;
  int index = -1;
  const int found = m_pLocation->GetCharacterDirection(name, index);
  if (direction) *direction = found;
  return found != 0 ? m_pLocation->GetCharacter(index) : nullptr;
}
