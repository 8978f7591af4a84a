#include "logic/ModelDump.h"

#include <cstdio>
#include <sstream>

#include "logic/Act.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/AnimationDef.h"
#include "logic/ChangeLoc.h"
#include "logic/Constraint.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/LocationsPos.h"
#include "logic/SoundEffect.h"

namespace {

std::string Pad(int indent) { return std::string(static_cast<size_t>(indent) * 2, ' '); }

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

std::string Number(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

std::string Target(const SMoveTarget& target) {
  return " target=" + Quote(target.text) + " x=" + std::to_string(target.x) +
         " y=" + std::to_string(target.y) + (target.point ? " point" : "");
}

// The fields of the element's own class.
std::string OwnFields(const CClipElement* e) {
  if (auto* a = dynamic_cast<const CClipAnimation*>(e))
    return " voice=" + Quote(a->GetVoice()) + " text=" + Quote(a->GetText()) +
           " sfx=" + Quote(a->GetSfx()) + (a->IsDeferredStart() ? " deferred" : "");
  if (auto* a = dynamic_cast<const CActionGoTo*>(e)) return Target(a->GetTarget());
  if (auto* a = dynamic_cast<const CActionTurnTo*>(e)) return Target(a->GetTarget());
  if (auto* a = dynamic_cast<const CActionChangeLocation*>(e))
    return " target=" + Quote(a->GetTarget());
  if (auto* a = dynamic_cast<const CActionFade*>(e)) return " in=" + std::to_string(a->IsFadeIn());
  if (auto* a = dynamic_cast<const CActionFinishAct*>(e)) return " file=" + Quote(a->GetGameFile());
  if (auto* a = dynamic_cast<const CActionSetIdleAnimation*>(e))
    return " hotpoint=" + Quote(a->GetHotpointId()) + " animation=" + Quote(a->GetAnimationName());
  if (auto* a = dynamic_cast<const CActionPlayNonBlockedAnimation*>(e))
    return " first=" + Quote(a->GetFirst()) + " animation=" + Quote(a->GetAnimationName());
  if (auto* a = dynamic_cast<const CActionPlaySound*>(e))
    return " sound=" + Quote(a->GetSoundName()) + (a->IsEffect() ? " effect" : " speech") +
           " text=" + Quote(a->GetText());
  if (auto* a = dynamic_cast<const CActionSetCounter*>(e))
    return " hotpoint=" + Quote(a->GetHotpointId()) + " action=" + std::to_string(a->GetAction()) +
           " item=" + Quote(a->GetItemId()) + " value=" + std::to_string(a->GetValue());
  if (auto* a = dynamic_cast<const CActionSetHotpointDepth*>(e))
    return " hotpoint=" + Quote(a->GetHotpointId()) + " depth=" + std::to_string(a->GetDepth());
  if (auto* a = dynamic_cast<const CActionSetPos*>(e))
    return " character=" + Quote(a->GetCharacterName()) + " x=" + std::to_string(a->GetX()) +
           " y=" + std::to_string(a->GetY());
  if (auto* a = dynamic_cast<const CActionSetTechMap*>(e))
    return " file=" + Quote(a->GetFileName());
  if (auto* a = dynamic_cast<const CActionSetTrigger*>(e))
    return " trigger=" + std::to_string(a->GetTriggerId()) + (a->GetState() ? " true" : " false");
  if (auto* a = dynamic_cast<const CActionSetVisible*>(e))
    return " target=" + Quote(a->GetTarget()) + (a->GetVisible() ? " true" : " false");
  if (auto* a = dynamic_cast<const CActionShowPicture*>(e))
    return " file=" + Quote(a->GetFile()) + " picturedelay=" + Number(a->GetPictureDelay()) +
           " seconds=" + Number(a->GetSeconds());
  if (auto* a = dynamic_cast<const CActionStorePos*>(e))
    return a->IsRestore() ? " restore" : " store";
  return "";
}

std::string DumpClipList(const CClipList& clips, const std::string& title) {
  std::string out = "Clips " + Quote(title) + " (" + std::to_string(clips.size()) + ")\n";
  for (const auto& clip : clips) out += clip ? DumpClip(*clip, 1) : Pad(1) + "(empty)\n";
  return out;
}

// The other tables, briefly: their records' keys.
std::string DumpTables(const CGame& game) {
  CGameState* state = CGameState::GetInstance();
  std::string out = "Triggers (" + std::to_string(state->GetTriggerCount()) + ")";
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
  out += "\nPlacements (" +
         std::to_string(game.GetLocationsPos() ? game.GetLocationsPos()->GetRowCount() : 0) + ")";
  out += "\nChangeLocations (" +
         std::to_string(game.GetChangeLoc() ? game.GetChangeLoc()->GetRowCount() : 0) + ")";
  if (game.GetChangeLoc())
    for (int i = 0; i < game.GetChangeLoc()->GetRowCount(); ++i)
      if (const CChangeLocItem* row = game.GetChangeLoc()->GetRow(i))
        out += " " + row->GetName() + "->" + row->GetClipId() + "?" + row->GetConstId();
  return out + "\n";
}

} // namespace

std::string DumpClipElement(const CClipElement* e) {
  if (!e) return "(empty)";
  std::string out = std::string(e->GetKindName()) + " id=" + Quote(e->GetId());
  if (auto* action = dynamic_cast<const CClipAction*>(e))
    out += " name=" + Quote(action->GetParams());
  out += " character=" + Quote(e->GetCharacter()) + " group=" + Quote(e->GetGroup()) +
         " delay=" + Number(e->GetDelay()) + " popup=" + std::to_string(e->GetPopupKind());
  return out + OwnFields(e);
}

std::string DumpClip(const CClip& clip, int indent) {
  std::string out =
      Pad(indent) + (clip.IsReference() ? "ClipReference" : "Clip") + " id=" + Quote(clip.GetId());
  if (clip.IsReference()) out += " clipId=" + Quote(clip.GetRefClipId());
  out += " name=" + Quote(clip.GetName()) + " constraint=" + Quote(clip.GetConstraintId()) +
         " N=" + Quote(clip.GetN()) + " S=" + std::to_string(clip.GetS()) +
         " g=" + std::to_string(clip.GetSmallG()) + " G=" + std::to_string(clip.GetBigG()) +
         " path=" + Quote(clip.GetPath()) + "\n";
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
  for (const auto& rule : h.GetHotpointClips())
    if (rule) out += DumpHotpointClip(*rule, indent + 1);
  return out;
}

std::string DumpAct(const CAct& act, int indent) {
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
  out += "BramselClips\n";
  if (game.GetBramselHotpoint()) out += DumpLogicHotpoint(*game.GetBramselHotpoint(), 1);
  out += "TevoClips\n";
  if (game.GetTevoHotpoint()) out += DumpLogicHotpoint(*game.GetTevoHotpoint(), 1);
  if (game.GetAct()) out += DumpAct(*game.GetAct());
  return out;
}
