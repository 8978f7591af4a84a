/*
 * Keeps the one game object: makes and releases it, tears the loaded model down in a set order,
 * and answers look-ups by walking the model's lists from front to back. The pointers handed out
 * stay owned by the model, so none may be used after Clear. Queries about the place on screen join
 * two sources: the scene location gives a name and the act finds its logic location by that name,
 * so both must be present.
 */
#include "logic/Game.h"
#include "logic/LogicSingletons.h"

#include "platform/AsciiText.h"
#include "foundation/XmlFile.h"
#include "logic/AnimationDef.h"
#include "logic/ChangeLoc.h"
#include "logic/Constraint.h"
#include "logic/GameLoader.h"
#include "logic/GameState.h"
#include "logic/LocationsPos.h"
#include "logic/PlayerActions.h"
#include "logic/Random.h"
#include "logic/SoundEffect.h"
#include "platform/log/Loging.h"

CGame* g_pGame = nullptr;

namespace {

// A look-up miss: the formatted text to the root log, then the "Astel" text.
void LogMiss(const char* function, const std::string& rootText, const std::string& astelText) {
  // The text goes in as an argument of "%s", so a percent sign in an id from the game file is not
  // read as a format.
  CLoging* log = CLoging::GetInstance();
  log->Log(nullptr, TRACE_LOG_LEVEL, ".\\Game", function, "%s", rootText.c_str());
  log->Log("Astel", TRACE_LOG_LEVEL, ".\\Game", function, "%s", astelText.c_str());
}

CClip* FindClip(const CClipList& clips, const std::string& id) {
  for (const auto& clip : clips)
    if (clip && vt::text::EqualsNoCase(clip->GetId(), id)) return clip.get();
  return nullptr;
}

} // namespace

// ---- lifetime -----------------------------------------------------------------------------

using GameInstance = vt::CSingleInstance<CGame, vt::singletons::kGame, &g_pGame>;

// The constructor is private, so the lambda that calls it has to stand inside a member function.
CGame* CGame::GetInstance() {
  return GameInstance::Get([] { return new CGame(); });
}

void CGame::Release() { GameInstance::Release(); }

CGame::~CGame() {
  Clear();
  m_ActionSound.reset();
  m_ItemVoice.reset();
}

// The scene pointer is kept twice: the queries below read m_pLocation, and a later
// SetSceneLocation changes that one alone, not the copy in m_Services.
void CGame::SetServices(const SGameServices& services) {
  m_Services = services;
  m_pLocation = services.location;
}

std::string CGame::GetActId() const { return m_pAct ? m_pAct->GetId() : std::string(); }

// Pointers into the model are dropped before the clips they point to are freed. The run number
// moves on only if a clip was running.
void CGame::Clear() {
  m_QueuedLooks.clear(); // their clips are freed below
  if (m_pRunningClip) {  // its clip is freed below: no clip runs any more
    m_pRunningClip = nullptr;
    m_nPending = 0;
    ++m_nClipRun; // completions still on their way belong to the freed clip
  }
  m_pAct.reset();
  m_StandardClips.clear();
  m_Constraints.clear();
  m_SoundEffects.clear();
  m_Animations.clear();
  m_InventoryClips.clear();
  m_ChangeLocationClips.clear();
  m_pLocationsPos.reset();
  m_pChangeLoc.reset();
  m_pBramselHotpoint.reset();
  m_pTevoHotpoint.reset();
  m_BoringBramselClips.clear();
  m_BoringTevoClips.clear();
  m_AnimatingHotpoints.clear();
  // Each event's target points at an element of a clip, and those were freed above, so no event
  // may fire between the two steps.
  ClearTimedEvents(); // also tells a pass over the events that the list is gone
  if (m_ActionSound) {
    m_ActionSound->Stop();
    m_ActionSound.reset();
  }
  if (m_ItemVoice) {
    m_ItemVoice->Stop();
    m_ItemVoice.reset();
  }
}

// ---- look-ups -----------------------------------------------------------------------------

CAnimationDef* CGame::GetAnim(const std::string& id) {
  for (const auto& def : m_Animations)
    if (def && vt::text::EqualsNoCase(def->GetId(), id)) return def.get();
  const std::string text = "Animation doesn't exist (" + id + ")";
  LogMiss("CGame::GetAnim", text, text);
  return nullptr;
}

CAnimationDef* CGame::GetAnimByName(const std::string& name) {
  for (const auto& def : m_Animations)
    if (def && vt::text::EqualsNoCase(def->GetName(), name)) return def.get();
  const std::string text = "Animation doesn't exist (" + name + ")";
  LogMiss("CGame::GetAnimByName", text, text);
  return nullptr;
}

CAnimationDef* CGame::GetAnimByDirection(const std::string& group, const std::string& letter,
                                         const std::string& character) {
  if (letter.size() == 1) { // a letter that is not one character never matches
    for (const auto& def : m_Animations) {
      if (!def || !vt::text::EqualsNoCase(def->GetGroup(), group)) continue;
      if (!vt::text::EqualsNoCase(def->GetCharacter(), character)) continue;
      const std::string name = def->GetName();
      // The last character of the name is the direction: letter "n" matches a definition named
      // "walkN". The empty check matters because substr would throw on an empty name.
      if (!name.empty() && vt::text::EqualsNoCase(name.substr(name.size() - 1), letter))
        return def.get();
    }
  }
  const std::string text = "Animation by direction and character doesn't exist (" + group + ", " +
                           letter + ", " + character + ")";
  LogMiss("CGame::GetAnimByDirection", text, text);
  return nullptr;
}

// A miss is not logged here, unlike in the animation and clip look-ups.
CConstraint* CGame::GetConstraint(const std::string& id) {
  for (const auto& constraint : m_Constraints)
    if (constraint && vt::text::EqualsNoCase(constraint->GetId(), id)) return constraint.get();
  return nullptr;
}

CClip* CGame::GetInvClip(const std::string& id) {
  if (CClip* clip = FindClip(m_InventoryClips, id)) return clip;
  const std::string text = "Inventory clip doesn't exist (" + id + ")";
  LogMiss("CGame::GetInvClip", text, text);
  return nullptr;
}

CClip* CGame::GetLocClip(const std::string& id) {
  if (CClip* clip = FindClip(m_ChangeLocationClips, id)) return clip;
  LogMiss("CGame::GetLocClip", "Change locations clip doesn't exist (" + id + ")",
          "Change locations doesn't exist (" + id + ")");
  return nullptr;
}

// Draws until a clip fits, at most 100 times. If the scene or the character is missing, no draw
// passes the test and the last one is returned. That last draw is not filtered, so it may use
// Bramsel or be null.
CClip* CGame::GetRandomStandardClip() {
  if (m_StandardClips.empty()) return nullptr;
  bool bramselVisible = false;
  bool bramselFound = false;
  if (m_pLocation) {
    int index = -1;
    m_pLocation->GetCharacterDirection("Bramsel", index);
    if (ISceneCharacter* bramsel = m_pLocation->GetCharacter(index)) {
      bramselFound = true;
      bramselVisible = bramsel->IsVisible();
    }
  }
  CClip* clip = nullptr;
  for (int draw = 0; draw < 100; ++draw) {
    // The remainder keeps the index in range: with 5 clips, a draw of 12 takes index 2.
    clip = m_StandardClips[static_cast<size_t>(CRandom::Next()) % m_StandardClips.size()].get();
    if (clip && bramselFound && (bramselVisible || !clip->UsesBramsel())) return clip;
  }
  return clip;
}

CLogicHotpoint* CGame::FindLogicHotpoint(const std::string& id) {
  return m_pAct ? m_pAct->FindLogicHotpoint(id) : nullptr;
}

// A clip that names an unknown condition gets -1, just like one that names none. Each call parses
// the expression again, so the answer follows the trigger states of that moment.
int CGame::EvaluateClipCondition(const CClip& clip) {
  if (clip.GetConstraintId().empty()) return -1;
  CConstraint* constraint = GetConstraint(clip.GetConstraintId());
  if (!constraint) return -1;
  return constraint->Evaluate() ? 1 : 0;
}

// With null, only the pointer and the run number change; the pending count and the end request
// keep their values.
void CGame::StartClip(CClip* clip, int /*ctx*/) {
  m_pRunningClip = clip;
  ++m_nClipRun; // a new run: completions of an earlier one are told apart
  if (!clip) return;
  m_nPending = 0;
  m_bEndClipRequested = false;
  clip->m_nIndex = 0;
}

void CGame::AddAnimation(std::unique_ptr<CAnimationDef> definition) {
  m_Animations.push_back(std::move(definition));
}

void CGame::StopActionSound() {
  if (!m_ActionSound) return;
  m_ActionSound->Stop();
  m_ActionSound.reset();
}

// ---- player actions -----------------------------------------------------------------------

int CGame::ActionFromWord(const std::string& word) { return ::ActionFromWord(word); }
// The leading :: picks the free function; without it the method would call itself without end.
std::string CGame::WordFromAction(int action) { return ::WordFromAction(action); }
std::string CGame::DirectionLetter(int direction) { return ::DirectionLetter(direction); }
int CGame::LetterToDirection(char letter) { return ::LetterToDirection(letter); }

CLogicHotpoint* CGame::GetHotpoint(const std::string& id) {
  if (m_pLocation && m_pAct) {
    CLogicLocation* location = m_pAct->FindLocation(m_pLocation->GetName());
    return location ? location->GetHotpoint(id) : nullptr;
  }
  // With both missing the text is "Act not loaded". A scene location that the act does not know
  // returns null above, without this line.
  const char* text = (!m_pLocation && m_pAct) ? "Actual location not loaded" : "Act not loaded";
  CLoging::GetInstance()->Log(nullptr, TRACE_LOG_LEVEL, ".\\Game", "CGame::GetHotpoint", "%s",
                              text);
  return nullptr;
}

// The two character names are tested first, so they win over a location hotpoint with the same id.
// The location must be known even for them. On false, actions is left as it was.
bool CGame::GetHotpointActions(const std::string& id, std::vector<int>& actions) {
  if (!m_pLocation || !m_pAct) return false;
  CLogicLocation* location = m_pAct->FindLocation(m_pLocation->GetName());
  if (!location) return false;
  CLogicHotpoint* hotpoint = nullptr;
  if (vt::text::EqualsNoCase(id, "Bramsel"))
    hotpoint = m_pBramselHotpoint.get();
  else if (vt::text::EqualsNoCase(id, "Tevo"))
    hotpoint = m_pTevoHotpoint.get();
  else
    hotpoint = location->GetHotpoint(id);
  if (!hotpoint) return false;
  const auto& rules = hotpoint->GetHotpointClips();
  // The result runs parallel to the rules, and a null rule keeps its 0: affectors 3, null, 5 give
  // 3, 0, 5.
  actions.assign(rules.size(), 0);
  for (size_t i = 0; i < rules.size(); ++i)
    if (rules[i]) actions[i] = rules[i]->m_nAffector;
  return true;
}

// Goes from the scene index to the graphic hotpoint, by its id to the logic hotpoint, and answers
// with that one's exit flag; a gap on the way gives false.
bool CGame::IsHotpointActive(int hotpointIndex) {
  if (!m_pLocation) return false;
  ISceneHotpoint* graphic = m_pLocation->GetHotpoint(hotpointIndex);
  if (!graphic) return false;
  CLogicHotpoint* hotpoint = GetHotpoint(graphic->GetId());
  return hotpoint && hotpoint->m_bExit;
}

std::string CGame::GetHotpointName(const std::string& id) {
  CLogicHotpoint* hotpoint = GetHotpoint(id);
  return hotpoint ? hotpoint->GetName() : std::string();
}

// A game without this trigger counts as map shown.
bool CGame::IsMapHidden() {
  CTrigger* trigger = CGameState::GetInstance()->GetTrigger(std::string("hidemap"));
  return trigger && trigger->GetState();
}

bool CGame::IsEndGame() { return m_pLocation && m_pLocation->IsEndGame(); }
