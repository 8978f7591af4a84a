/*
 * Walks the model in a fixed order: clip groups, Tevo's rules, Bramsel's rules, then location by
 * location. Null entries are skipped at every level. The lists are iterated in place, so visit
 * must not add or remove clips, rules or locations.
 */
#include "logic/EveryClip.h"

#include "logic/Act.h"
#include "logic/Game.h"
#include "logic/HotpointClip.h"
#include "logic/LogicHotpoint.h"
#include "logic/LogicLocation.h"

namespace {

void EachOf(const CClipList& clips, const std::function<void(const CClip&)>& visit) {
  for (const auto& clip : clips)
    if (clip) visit(*clip);
}

// Takes null because ForEveryClip passes the characters' hotpoints unchecked.
void EachRuleClip(const CLogicHotpoint* hotpoint, const std::function<void(const CClip&)>& visit) {
  if (hotpoint == nullptr) return;
  for (const auto& rule : hotpoint->GetHotpointClips())
    if (rule) EachOf(rule->GetClips(), visit);
}

} // namespace

void ForEveryClip(const CGame& game, const std::function<void(const CClip& clip)>& visit) {
  for (const CClipList* list :
       {&game.GetStandardClips(), &game.GetInventoryClips(), &game.GetChangeLocationClips(),
        &game.GetBoringBramselClips(), &game.GetBoringTevoClips()})
    EachOf(*list, visit);
  EachRuleClip(game.GetTevoHotpoint(), visit);
  EachRuleClip(game.GetBramselHotpoint(), visit);
  // Only locations need an act; the groups above are visited without one.
  if (!game.GetAct()) return;
  for (const auto& location : game.GetAct()->GetLocations()) {
    if (!location) continue;
    EachOf(location->GetClips(), visit);
    for (const auto& hotpoint : location->GetHotpoints()) EachRuleClip(hotpoint.get(), visit);
  }
}
