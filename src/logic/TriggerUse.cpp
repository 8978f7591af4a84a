/*
 * Finds conditions that test a trigger nothing moves from its starting state. Gather adds one
 * loaded act at a time to three containers: the declared triggers, the conditions, and the (id,
 * state) pairs that clips or location entry set. Report then compares them, so it must run after
 * the last Gather; any earlier, a setter in a later act would not be counted and its trigger would
 * be reported.
 */
#include "logic/TriggerUse.h"

#include <cstdlib>

#include "logic/Act.h"
#include "logic/ClipActions.h"
#include "logic/Constraint.h"
#include "logic/EveryClip.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/LogicLocation.h"
#include "logic/TableLog.h"
#include "logic/Trigger.h"

namespace {

// The ids a condition tests, written "t[<id>]".
std::vector<int> TestedIds(const std::string& expression) {
  std::vector<int> ids;
  // Resumes just past each "t[", so "t[3] t[12]" gives 3 and 12. A repeated id is kept twice, and
  // Report then warns twice.
  for (size_t at = expression.find("t["); at != std::string::npos;
       at = expression.find("t[", at + 2)) {
    char* end = nullptr;
    const long id = std::strtol(expression.c_str() + at + 2, &end, 10);
    // strtol leaves end at its start when there is no number, so "t[x]" adds nothing rather than
    // id 0.
    if (end != expression.c_str() + at + 2) ids.push_back(int(id));
  }
  return ids;
}

} // namespace

void CTriggerUse::GatherSets(CGame& game) {
  const auto visit = [this](const CClip& clip) {
    for (int i = 0; i < clip.GetElementCount(); ++i)
      if (const auto* set = dynamic_cast<const CActionSetTrigger*>(clip.GetElement(i)))
        if (set->HasTriggerId()) Sets(set->GetTriggerId(), set->GetState());
  };
  ForEveryClip(game, visit);
  if (!game.GetAct()) return;
  CGameState* state = CGameState::GetInstance();
  for (const auto& location : game.GetAct()->GetLocations()) {
    if (!location) continue;
    // Entering the location sets its visit triggers.
    for (const char* suffix : {"", "_visited", "_multivisited"})
      if (const CTrigger* trigger = state->GetTrigger(location->GetName() + suffix))
        Sets(trigger->GetId(), true);
  }
}

// try_emplace keeps the first entry, so gathering another act of the same file neither changes a
// starting state nor repeats a condition. The newline in the key keeps file and id apart.
void CTriggerUse::Gather(CGame& game, const std::string& file) {
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
    if (trigger)
      m_declared.try_emplace(trigger->GetId(), SDeclared{trigger->GetName(), trigger->GetState()});
  for (const auto& constraint : game.GetConstraints())
    if (constraint)
      m_tests.try_emplace(file + "\n" + constraint->GetId(),
                          SCondition{file, constraint->GetId(), constraint->GetExpression(),
                                     constraint->GetLine()});
  GatherSets(game);
}

int CTriggerUse::Report() const {
  int count = 0;
  for (const auto& [key, condition] : m_tests)
    for (const int id : TestedIds(condition.expression)) {
      // A trigger that starts false passes only if (id, true) was gathered; (id, false) merely
      // repeats its start.
      const auto declared = m_declared.find(id);
      if (declared == m_declared.end() || m_sets.count({id, !declared->second.state}))
        continue; // an undeclared trigger is the references' check's
      const char* starts = declared->second.state ? "true" : "false";
      const char* other = declared->second.state ? "false" : "true";
      ++count;
      vt::logic::LogDataProblem(
          "CTriggerUse::Report",
          "\"%s\" line %d: constraint \"%s\" (\"%s\") tests trigger %d (\"%s\"), which starts %s "
          "and which nothing sets %s (no \"settrigger\" of any act, and it is no location's "
          "visit trigger): the condition reads it %s for ever",
          condition.file.c_str(), condition.line, condition.id.c_str(),
          condition.expression.c_str(), id, declared->second.name.c_str(), starts, other, starts);
    }
  return count;
}
