/*
 * Turns the loaded game into text by walking it from the top: DumpGame writes the tables, the clip
 * groups, the characters' hotpoints and the act, and the functions for nested records receive a
 * deeper indent at each level. They return whole lines, except DumpClipElement, whose caller adds
 * the indent and the newline. The order of fields and sections is part of the result, since dumps
 * are compared as text. Run-time values such as trigger states and click counters are included, so
 * a dump taken during play can differ from one taken after loading.
 */
#include "logic/ModelDump.h"

#include "logic/Act.h"
#include "logic/ClipElement.h"
#include "logic/AnimationDef.h"
#include "logic/ChangeLoc.h"
#include "logic/Constraint.h"
#include "logic/DumpFields.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/LocationsPos.h"
#include "logic/SoundEffect.h"

namespace {

// Two spaces per level, so 3 gives six. indent must not be negative: the cast would turn it into a
// huge length.
std::string Pad(int indent) { return std::string(static_cast<size_t>(indent) * 2, ' '); }

// The quotes make an empty text visible as "". Nothing is escaped, so a quote inside the text
// comes out as it is.
std::string Quote(const std::string& text) { return "\"" + text + "\""; }

std::string DumpClipList(const CClipList& clips, const std::string& title) {
  std::string out = "Clips " + Quote(title) + " (" + std::to_string(clips.size()) + ")\n";
  // A null entry gets a line of its own, so the records at this level match the count in the
  // title.
  for (const auto& clip : clips) out += clip ? DumpClip(*clip, 1) : Pad(1) + "(empty)\n";
  return out;
}

// The other tables, briefly: their records' keys.
std::string DumpTables(const CGame& game) {
  // Triggers come from the shared game state, not from the game passed in.
  CGameState* state = CGameState::GetInstance();
  std::string out = "Triggers (" + std::to_string(state->GetTriggerCount()) + ")";
  // The count includes null entries, which the listing skips, so it can exceed the records that
  // follow; the lists below work the same way. A trigger "door" with id 12 that is on prints as
  // door=12:on.
  for (int i = 0; i < state->GetTriggerCount(); ++i)
    if (const CTrigger* t = state->GetTriggerAt(i))
      out +=
          " " + t->GetName() + "=" + std::to_string(t->GetId()) + (t->GetState() ? ":on" : ":off");
  out += "\nConstraints (" + std::to_string(game.GetConstraints().size()) + ")";
  for (const auto& c : game.GetConstraints())
    if (c) out += " " + c->GetId() + "=" + Quote(c->GetExpression());
  out += "\nSoundEffects (" + std::to_string(game.GetSoundEffects().size()) + ")";
  for (const auto& sfx : game.GetSoundEffects())
    if (sfx) out += " " + sfx->GetId() + "=" + sfx->GetName();
  out += "\nAnimations (" + std::to_string(game.GetAnimations().size()) + ")";
  for (const auto& a : game.GetAnimations())
    if (a)
      out += " " + a->GetId() + "=" + a->GetName() + "/" + a->GetCharacter() + "/" + a->GetGroup();
  out += "\nItems (" + std::to_string(game.GetInventory().GetItemCount()) + ")";
  for (const auto& item : game.GetInventory().GetItems())
    if (item) out += " " + item->GetId() + "/" + std::to_string(item->GetTriggerId());
  // Only the size is printed; a missing table gives 0, the same as an empty one.
  out += "\nPlacements (" +
         std::to_string(game.GetLocationsPos() ? game.GetLocationsPos()->GetRowCount() : 0) + ")";
  out += "\nChangeLocations (" +
         std::to_string(game.GetChangeLoc() ? game.GetChangeLoc()->GetRowCount() : 0) + ")";
  if (game.GetChangeLoc())
    for (int i = 0; i < game.GetChangeLoc()->GetRowCount(); ++i)
      if (const CChangeLocItem* row = game.GetChangeLoc()->GetRow(i))
        out += " " + row->GetName() + "->" + row->GetClipId() + "?" + row->GetConstId();
  // Each section after the first starts with its own newline, so the last one is closed here.
  return out + "\n";
}

} // namespace

std::string DumpClipElement(const CClipElement* e) {
  if (!e) return "(empty)";
  CDumpFields fields;
  fields.Text("id", e->GetId());
  // For an element that is not an action the cast gives null and the "name" field is left out.
  if (auto* action = dynamic_cast<const CClipAction*>(e)) fields.Text("name", action->GetParams());
  fields.Text("character", e->GetCharacter()).Text("group", e->GetGroup());
  fields.Number("delay", e->GetDelay()).Int("popup", e->GetPopupKind());
  e->DumpFields(fields);
  return e->GetKindName() + fields.Get();
}

std::string DumpClip(const CClip& clip, int indent) {
  std::string out =
      Pad(indent) + (clip.IsReference() ? "ClipReference" : "Clip") + " id=" + Quote(clip.GetId());
  // A reference names its target by id; the target is not looked up or expanded here.
  if (clip.IsReference()) out += " clipId=" + Quote(clip.GetRefClipId());
  out += " name=" + Quote(clip.GetName()) + " constraint=" + Quote(clip.GetConstraintId()) +
         " N=" + Quote(clip.GetN()) + " S=" + std::to_string(clip.GetS()) +
         " g=" + std::to_string(clip.GetSmallG()) + " G=" + std::to_string(clip.GetBigG()) +
         " path=" + Quote(clip.GetPath()) + "\n";
  // A null element still gets its line, as DumpClipElement answers "(empty)" for it.
  for (int i = 0; i < clip.GetElementCount(); ++i)
    out += Pad(indent + 1) + DumpClipElement(clip.GetElement(i)) + "\n";
  return out;
}

std::string DumpHotpointClip(const CHotpointClip& rule, int indent) {
  std::string out =
      Pad(indent) + "HotpointClip affector=" + std::to_string(rule.m_nAffector) +
      " item=" + Quote(rule.GetItemId()) + " max=" + std::to_string(rule.m_nMaxClicks) +
      " renew=" + std::to_string(rule.m_nRenew) +
      " counter=" + std::to_string(rule.m_nClickCounter) + " path=" + Quote(rule.GetPath()) + "\n";
  for (const auto& clip : rule.GetClips())
    out += clip ? DumpClip(*clip, indent + 1) : Pad(indent + 1) + "(empty)\n";
  return out;
}

std::string DumpLogicHotpoint(const CLogicHotpoint& h, int indent) {
  std::string out = Pad(indent) + "Hotpoint id=" + Quote(h.GetId()) +
                    " name=" + Quote(h.GetName()) + (h.m_bVisible ? " visible" : " hidden") +
                    (h.m_bExit ? " exit" : "") + " idle=" + Quote(h.m_strIdleAnimation) +
                    " offset=" + std::to_string(h.m_nOffsetX) + "," + std::to_string(h.m_nOffsetY) +
                    " depth=" + std::to_string(h.m_nDepth) + " path=" + Quote(h.GetPath()) + "\n";
  // Null rules leave no trace here, unlike the null clips of a rule, which print as "(empty)".
  for (const auto& rule : h.GetHotpointClips())
    if (rule) out += DumpHotpointClip(*rule, indent + 1);
  return out;
}

std::string DumpAct(const CAct& act, int indent) {
  // An act with no start location prints start="", the same as one whose start location has an
  // empty name.
  std::string out =
      Pad(indent) + "Act id=" + Quote(act.GetId()) + " name=" + Quote(act.GetName()) +
      " start=" + Quote(act.GetStartLocation() ? act.GetStartLocation()->GetName() : "") +
      " path=" + Quote(act.GetXPath()) + "\n";
  for (const auto& location : act.GetLocations()) {
    if (!location) continue;
    out += Pad(indent + 1) + "Location name=" + Quote(location->GetName()) +
           " displayname=" + Quote(location->GetDisplayName()) +
           " techmap=" + Quote(location->GetTechMap()) + " path=" + Quote(location->GetPath()) +
           "\n";
    // With indent 0 the location is at level 1, its clips at 2 and their elements at 3, which is
    // six spaces.
    for (const auto& clip : location->GetClips())
      if (clip) out += DumpClip(*clip, indent + 2);
    for (const auto& hotpoint : location->GetHotpoints())
      if (hotpoint) out += DumpLogicHotpoint(*hotpoint, indent + 2);
  }
  return out;
}

std::string DumpGame(const CGame& game) {
  std::string out = "Game act=" + Quote(game.GetActId()) + "\n";
  out += DumpTables(game);
  out += DumpClipList(game.GetStandardClips(), "Standard Clips");
  out += DumpClipList(game.GetInventoryClips(), "Inventory Clips");
  out += DumpClipList(game.GetChangeLocationClips(), "Change locations Clips");
  out += DumpClipList(game.GetBoringBramselClips(), "Boring Bramsel Clips");
  out += DumpClipList(game.GetBoringTevoClips(), "Boring Tevo Clips");
  // The heading is written even when there is no hotpoint, so an absent one shows as a heading
  // with nothing under it.
  out += "BramselClips\n";
  if (game.GetBramselHotpoint()) out += DumpLogicHotpoint(*game.GetBramselHotpoint(), 1);
  out += "TevoClips\n";
  if (game.GetTevoHotpoint()) out += DumpLogicHotpoint(*game.GetTevoHotpoint(), 1);
  // Without an act the dump ends here; its first line still gives the act id.
  if (game.GetAct()) out += DumpAct(*game.GetAct());
  return out;
}
