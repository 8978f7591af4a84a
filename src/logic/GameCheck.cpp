/*
 * Looks up the names written in a loaded game's clips, hotpoint rules and tables, and counts those
 * that lead to nothing. The constructor gathers the known names into sets, then Run walks the game
 * and tests what it meets against them. The same walk serves two checks: with a sound test set it
 * asks only about sound files, without one only about references. Actions differ in what they
 * name, so each passes its names to a callback object that picks the matching check. Findings go
 * through Report, which keeps the count. Game and triggers must be loaded first, since the sets
 * are not refreshed.
 */
#include "logic/GameCheck.h"

#include <cctype>
#include <cstdarg>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/AsciiText.h"
#include "logic/AnimationDef.h"
#include "logic/ClipText.h"
#include "logic/ChangeLoc.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/ClipText.h"
#include "logic/Constraint.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/HotpointClip.h"
#include "logic/LocationsPos.h"
#include "logic/TableLog.h"
#include "platform/DataLimits.h"
#include "platform/fs/FileSystem.h"

namespace {

// A clip far longer than any a person writes (the sample's longest has 11 elements): such a
// clip was made by a program, or by a slip that repeated its elements.
constexpr int kMostElementsWritten = 5000;

// Names hashed and compared ignoring ASCII case, so a reference is looked up as it is
// written: tens of thousands of look-ups per load, none of which copies its text.
using vt::text::SNoCaseEqual;
using vt::text::SNoCaseHash;
using Names = std::unordered_set<std::string, SNoCaseHash, SNoCaseEqual>; // lower case

// Everything a reference may name, gathered once per check.
struct SKnown {
  // Animations are kept twice because clips name them in two ways: animation elements by id,
  // actions by name. A name found in the wrong one of the two sets does not count as defined.
  Names constraints, triggers, items, locations, hotpoints, animationIds, animationNames;
  Names inventoryClips, changeLocationClips;
  Names fileLocations; // of every act of the game file, for its shared tables
  // The triggers again by number, for the actions and items that name one by number: the
  // same answer as the text of the number among `triggers`, without writing it out.
  std::unordered_set<int> triggerIds;
};

// Spaces around the reference are ignored, so " Key " finds "key". An empty name is looked up like
// any other, so callers for which empty means "none" must test for that first.
bool Has(const Names& names, std::string_view name) {
  return names.find(TrimmedView(name)) != names.end();
}

bool Has(const std::unordered_set<int>& ids, int id) { return ids.count(id) != 0; }

// Lower-cases but does not trim: a stored name with outer spaces would not be found by Has, which
// trims what it looks for.
void Add(Names& names, const std::string& name) { names.insert(vt::text::ToLowerAscii(name)); }

// The last part of a hotpoint's full id "<act>\<location>\<hotpoint>".
std::string OwnId(const std::string& id) {
  // Either slash separates the parts: "act1\hall\door" gives "door", and an id without a slash is
  // returned whole.
  const size_t slash = id.find_last_of("\\/");
  return slash == std::string::npos ? id : id.substr(slash + 1);
}

// Takes a snapshot in one pass over the game, so that later look-ups need no search through its
// lists. Anything added to the game afterwards is unknown to the check.
SKnown Gather(CGame& game) {
  SKnown known;
  for (const auto& constraint : game.GetConstraints())
    if (constraint) Add(known.constraints, constraint->GetId());
  // The triggers come from the CGameState singleton and not from `game`, so the state must already
  // hold those of the game being checked.
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers()) {
    Add(known.triggers, std::to_string(trigger->GetId()));
    known.triggerIds.insert(trigger->GetId());
  }
  for (const auto& item : game.GetInventory().GetItems())
    if (item) Add(known.items, item->GetId());
  for (const auto& animation : game.GetAnimations())
    if (animation) {
      Add(known.animationIds, animation->GetId());
      Add(known.animationNames, animation->GetName());
    }
  for (const auto& clip : game.GetInventoryClips())
    if (clip) Add(known.inventoryClips, clip->GetId());
  for (const auto& clip : game.GetChangeLocationClips())
    if (clip) Add(known.changeLocationClips, clip->GetId());
  // Without a loaded act the location and hotpoint sets stay empty.
  if (game.GetAct())
    for (const auto& location : game.GetAct()->GetLocations()) {
      if (!location) continue;
      Add(known.locations, location->GetName());
      for (const auto& hotpoint : location->GetHotpoints())
        if (hotpoint) {
          // Both forms are stored, so a clip may write the full id or just its last part. The
          // short form matches whichever location of the act holds such a hotpoint.
          Add(known.hotpoints, hotpoint->GetId());
          Add(known.hotpoints, OwnId(hotpoint->GetId()));
        }
    }
  return known;
}

// One check of one game, in the mode that `soundExists` selects. It keeps a reference to the game,
// which must outlive it, and is meant for a single Run because the count is not reset.
class CReferenceCheck {
public:
  CReferenceCheck(CGame& game, const std::string& file, const std::set<std::string>& fileLocations,
                  SoundExists soundExists = {})
      : m_game(game), m_file(file), m_known(Gather(game)), m_soundExists(std::move(soundExists)) {
    // These names go in as the caller wrote them, without lower-casing. They are still found,
    // since the set's hash and comparison ignore case.
    m_known.fileLocations.insert(fileLocations.begin(), fileLocations.end());
    // The loaded act's own locations are added too, so a table row naming one is accepted even if
    // the caller's set lacks it.
    m_known.fileLocations.insert(m_known.locations.begin(), m_known.locations.end());
  }

  int Run();

private:
  void CheckSound(int line, const std::string& record, const std::string& name, bool effect);
  // The implicit `this` counts as the first argument for the attribute, hence format is number 3
  // and its values start at 4.
  void Report(int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void CheckClip(const CClip& clip, const CLogicLocation* location);
  void CheckElement(const CClip& clip, const CClipElement& element);
  // Nested so that it can reach the private sets, the mode and Report of the check it serves.
  class CActionReferences;
  // An action's references (or, checking sounds, its sounds), by the action's own list.
  void CheckAction(const CClip& clip, const CClipElement& element);
  void CheckCharacter(const CClip& clip, const CClipElement& element);
  void CheckHotpoint(const CClip& clip, const CClipElement& element, const std::string& id);
  void CheckAnimationName(const CClip& clip, const CClipElement& element, const std::string& name);
  void CheckConstraintText(int line, const std::string& record, const std::string& expression);
  void CheckTables();

  CGame& m_game;
  std::string m_file;
  SKnown m_known;
  SoundExists m_soundExists; // set: the sounds are checked instead of the references
  // Problems found so far, one for each place: a missing name used in three clips counts three
  // times.
  int m_count = 0;
  // Whether a warning would be written anywhere: a silenced log is not worth the formatting
  // of each line (LogDataProblem writes to the "Astel" log, which reaches the root log too).
  bool m_bWritten = WARN_LOG_LEVEL >= CLoging::GetInstance()->GetLoggerPriority("Astel") ||
                    WARN_LOG_LEVEL >= CLoging::GetInstance()->GetLoggerPriority(nullptr);
};

// Only for the sound check: m_soundExists is called here and must be set. Both a voice and an
// effect may be empty, which means no sound.
void CReferenceCheck::CheckSound(int line, const std::string& record, const std::string& name,
                                 bool effect) {
  // A name that leaves its folder was reported when it was read, and is never looked for.
  if (name.empty() || !vt::fs::ResolveInside(name) || m_soundExists(name, effect)) return;
  Report(line, "%s: %s \"%s\" is no sound file", record.c_str(), effect ? "effect" : "voice",
         name.c_str());
}

void CReferenceCheck::Report(int line, const char* format, ...) {
  // Counted before the log test, so the result is the same whether or not the log is silenced.
  ++m_count;
  if (!m_bWritten) return;
  va_list args;
  va_start(args, format);
  char text[1024];
  // Text beyond 1023 characters is cut off, not written past the buffer.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A line of 0 or less means that no line is known, and the message then names the file alone.
  const std::string where = line > 0 ? m_file + " line " + std::to_string(line) : m_file;
  // The finished text is passed as a value for "%s", so a percent sign in a game name is not read
  // as a format.
  vt::logic::LogDataProblem("CheckGameReferences", "%s: %s", where.c_str(), text);
}

// An element without a character is accepted. Beyond the two playable characters, a hotpoint of
// the act may act too, by its full or short id.
void CReferenceCheck::CheckCharacter(const CClip& clip, const CClipElement& element) {
  const std::string& who = element.GetCharacter();
  if (who.empty() || vt::text::EqualsNoCase(who, "Tevo") ||
      vt::text::EqualsNoCase(who, "Bramsel") || Has(m_known.hotpoints, who))
    return;
  Report(element.GetLine(),
         "clip \"%s\": character \"%s\" is neither Tevo, Bramsel nor a hotpoint of the act",
         clip.GetId().c_str(), who.c_str());
}

void CReferenceCheck::CheckHotpoint(const CClip& clip, const CClipElement& element,
                                    const std::string& id) {
  // "hp" and the two characters are accepted as words of their own, without being in the hotpoint
  // set.
  if (id.empty() || vt::text::EqualsNoCase(id, "hp") || vt::text::EqualsNoCase(id, "Tevo") ||
      vt::text::EqualsNoCase(id, "Bramsel") || Has(m_known.hotpoints, id))
    return;
  Report(element.GetLine(), "clip \"%s\", action \"%s\": hotpoint \"%s\" is not in the act",
         clip.GetId().c_str(), element.GetId().c_str(), id.c_str());
}

void CReferenceCheck::CheckAnimationName(const CClip& clip, const CClipElement& element,
                                         const std::string& name) {
  // No exception for an empty name here: it is looked up, and reported unless an animation bears
  // it.
  if (Has(m_known.animationNames, name)) return;
  Report(element.GetLine(), "clip \"%s\", action \"%s\": animation \"%s\" is not defined",
         clip.GetId().c_str(), element.GetId().c_str(), name.c_str());
}

// What an action names, looked up as the check is asked to: its references, or its sounds.
class CReferenceCheck::CActionReferences final : public IActionReferences {
public:
  CActionReferences(CReferenceCheck& check, const CClip& clip, const CClipElement& element)
      : m_check(check), m_clip(clip), m_element(element) {}

  void Trigger(int id) override {
    if (m_check.m_soundExists || Has(m_check.m_known.triggerIds, id)) return;
    m_check.Report(m_element.GetLine(), "clip \"%s\", action \"%s\": trigger %d is not defined",
                   m_clip.GetId().c_str(), m_element.GetId().c_str(), id);
  }
  void Location(const std::string& name) override {
    if (m_check.m_soundExists || Has(m_check.m_known.locations, name)) return;
    m_check.Report(m_element.GetLine(),
                   "clip \"%s\", action \"%s\": location \"%s\" is not in the act",
                   m_clip.GetId().c_str(), m_element.GetId().c_str(), name.c_str());
  }
  void Hotpoint(const std::string& id) override {
    if (!m_check.m_soundExists) m_check.CheckHotpoint(m_clip, m_element, id);
  }
  void AnimationName(const std::string& name) override {
    if (!m_check.m_soundExists) m_check.CheckAnimationName(m_clip, m_element, name);
  }
  // Narrower than CheckCharacter: a hotpoint is not accepted, and neither is an empty name.
  void PlayableCharacter(const std::string& name) override {
    if (m_check.m_soundExists || vt::text::EqualsNoCase(name, "Tevo") ||
        vt::text::EqualsNoCase(name, "Bramsel"))
      return;
    m_check.Report(m_element.GetLine(),
                   "clip \"%s\", action \"%s\": character \"%s\" is neither Tevo nor Bramsel",
                   m_clip.GetId().c_str(), m_element.GetId().c_str(), name.c_str());
  }
  void Sound(const std::string& name, bool effect) override {
    if (m_check.m_soundExists)
      m_check.CheckSound(m_element.GetLine(), "clip \"" + m_clip.GetId() + "\"", name, effect);
  }

private:
  CReferenceCheck& m_check;
  const CClip& m_clip;
  const CClipElement& m_element;
};

void CReferenceCheck::CheckAction(const CClip& clip, const CClipElement& element) {
  // An element that is no action has nothing to list and is passed over.
  if (const CClipAction* action = element.AsAction()) {
    CActionReferences references(*this, clip, element);
    action->NameReferences(references);
  }
}

void CReferenceCheck::CheckElement(const CClip& clip, const CClipElement& element) {
  if (m_soundExists) {
    const std::string record = "clip \"" + clip.GetId() + "\"";
    // An animation carries its sounds itself, so they are read directly; an action's sounds arrive
    // through its callbacks.
    if (const CClipAnimation* animation = element.AsAnimation()) {
      CheckSound(element.GetLine(), record, animation->GetVoice(), false);
      CheckSound(element.GetLine(), record, animation->GetSfx(), true);
    } else {
      CheckAction(clip, element);
    }
    return;
  }
  // Any element may name a character, so this comes before the split into animations and actions.
  CheckCharacter(clip, element);
  if (const CClipAnimation* animation = element.AsAnimation()) {
    if (!Has(m_known.animationIds, animation->GetAnimationId()))
      Report(element.GetLine(), "clip \"%s\": animation \"%s\" is not defined; \"default\" plays",
             clip.GetId().c_str(), animation->GetAnimationId().c_str());
    return;
  }
  CheckAction(clip, element);
}

// `location` is where the clip lies, or null for clips outside locations. It is needed only to
// resolve a clip reference.
void CReferenceCheck::CheckClip(const CClip& clip, const CLogicLocation* location) {
  // Conditions, references and length do not matter to the sound check, which goes straight to the
  // elements.
  if (m_soundExists) {
    for (int i = 0; i < clip.GetElementCount(); ++i)
      if (const CClipElement* element = clip.GetElement(i)) CheckElement(clip, *element);
    return;
  }
  // Tested before the reference branch returns, so the condition of a clip reference is checked as
  // well.
  if (!clip.GetConstraintId().empty() && !Has(m_known.constraints, clip.GetConstraintId()))
    Report(clip.GetLine(),
           "clip \"%s\": constraint \"%s\" is not defined; the game plays the clip as if it "
           "had no condition",
           clip.GetId().c_str(), clip.GetConstraintId().c_str());
  // A reference names another clip of the same location, so without a location it cannot be
  // resolved and is let pass. Its target is checked where it is listed itself.
  if (clip.IsReference()) {
    if (location && !location->GetClip(clip.GetRefClipId()))
      Report(clip.GetLine(),
             "ClipReference \"%s\" names no clip of location \"%s\"; choosing it plays nothing",
             clip.GetRefClipId().c_str(), location->GetName().c_str());
    return;
  }
  // Only a warning: 5000 elements pass, 5001 are reported, and the elements are still checked one
  // by one below.
  if (clip.GetElementCount() > kMostElementsWritten)
    Report(clip.GetLine(),
           "clip \"%s\" has %d elements, more than the %d a clip is written with; it plays "
           "%d of them a frame",
           clip.GetId().c_str(), clip.GetElementCount(), kMostElementsWritten,
           vt::limits::kMaxClipElementsPerFrame);
  // The elements lie apart in memory, most of them no longer in the cache: the next one is
  // fetched while this one is checked.
  const int count = clip.GetElementCount();
  for (int i = 0; i < count; ++i) {
    // The test keeps the index inside the clip at the last element. A null pointer does no harm
    // here, as a prefetch does not fault.
    if (i + 1 < count) __builtin_prefetch(clip.GetElement(i + 1));
    if (const CClipElement* element = clip.GetElement(i)) CheckElement(clip, *element);
  }
}

// Conditions name triggers as "t[<id>]".
void CReferenceCheck::CheckConstraintText(int line, const std::string& record,
                                          const std::string& expression) {
  // Steps through each "t[" in turn. The search resumes two characters on, just past the bracket,
  // so it always advances.
  for (size_t at = expression.find("t["); at != std::string::npos;
       at = expression.find("t[", at + 2)) {
    const size_t end = expression.find(']', at);
    // Without a closing bracket here there is none further on either, so the rest of the text
    // holds no complete name.
    if (end == std::string::npos) break;
    // The name is what lies between the brackets: in "t[12]", `at` is 0 and `end` is 4, which
    // gives 2 characters from position 2, "12". Spaces inside are dropped, so "t[ 12 ]" names the
    // same trigger.
    const std::string id = TrimWhite(std::string_view(expression).substr(at + 2, end - at - 2));
    if (!Has(m_known.triggers, id))
      Report(line, "%s: trigger \"%s\" in \"%s\" is not defined; it reads as false", record.c_str(),
             id.c_str(), expression.c_str());
  }
}

// Checks the records that stand outside the clips. Run calls it for references only, as these
// tables are not asked about sounds.
void CReferenceCheck::CheckTables() {
  for (const auto& constraint : m_game.GetConstraints())
    if (constraint)
      CheckConstraintText(constraint->GetLine(), "constraint \"" + constraint->GetId() + "\"",
                          constraint->GetExpression());
  // Trigger number 0 means that the item has none.
  for (const auto& item : m_game.GetInventory().GetItems())
    if (item && item->GetTriggerId() != 0 && !Has(m_known.triggerIds, item->GetTriggerId()))
      Report(item->GetLine(), "item \"%s\": trigger %d is not defined", item->GetId().c_str(),
             item->GetTriggerId());
  const CInventoryReactions& reactions = m_game.GetInventory().GetReactions();
  for (int i = 0; i < reactions.GetRowCount(); ++i) {
    const CReaction* row = reactions.GetRow(i);
    if (!row) continue;
    // Each of the two ids is tested by itself, so one row can give up to three reports with its
    // clip. An id that is no item is reported only if ActionFromWord gives 6 for it; a word with
    // another result is accepted.
    for (const std::string* id : {&row->GetId1(), &row->GetId2()})
      if (!Has(m_known.items, *id) && CGame::ActionFromWord(*id) == 6)
        Report(row->GetLine(), "reaction (%s, %s): item \"%s\" is not defined",
               row->GetId1().c_str(), row->GetId2().c_str(), id->c_str());
    if (!Has(m_known.inventoryClips, row->GetClipId()))
      Report(row->GetLine(), "reaction (%s, %s): clip \"%s\" is not an inventory clip",
             row->GetId1().c_str(), row->GetId2().c_str(), row->GetClipId().c_str());
  }
  if (const CChangeLoc* table = m_game.GetChangeLoc())
    for (int i = 0; i < table->GetRowCount(); ++i) {
      const CChangeLocItem* row = table->GetRow(i);
      if (!row) continue;
      // Looked up among the locations of the whole file, because a row may belong to an act other
      // than the loaded one.
      if (!Has(m_known.fileLocations, row->GetName()))
        Report(row->GetLine(), "change-location row \"%s\": the location is in no act of the file",
               row->GetName().c_str());
      // The clip and the constraint of a row are optional, so empty ones are skipped.
      if (!row->GetClipId().empty() && !Has(m_known.changeLocationClips, row->GetClipId()))
        Report(row->GetLine(),
               "change-location row \"%s\": clip \"%s\" is not a change-location clip",
               row->GetName().c_str(), row->GetClipId().c_str());
      if (!row->GetConstId().empty() && !Has(m_known.constraints, row->GetConstId()))
        Report(row->GetLine(),
               "change-location row \"%s\": constraint \"%s\" is not defined; the row is "
               "never taken",
               row->GetName().c_str(), row->GetConstId().c_str());
    }
  if (const CLocationsPos* table = m_game.GetLocationsPos())
    for (int i = 0; i < table->GetRowCount(); ++i)
      if (const CLocationPos* row = table->GetRow(i))
        for (const std::string* name : {&row->m_strSource, &row->m_strDest})
          if (!Has(m_known.fileLocations, *name) && !vt::text::EqualsNoCase(*name, "NULL"))
            Report(row->GetLine(), "%s: location \"%s\" is in no act of the file",
                   row->Describe().c_str(), name->c_str());
}

// Walks from the shared clip lists to the hotpoints and locations, then to what is special to the
// mode: the items' sounds or the tables.
int CReferenceCheck::Run() {
  for (const CClipList* list :
       {&m_game.GetStandardClips(), &m_game.GetInventoryClips(), &m_game.GetChangeLocationClips(),
        &m_game.GetBoringBramselClips(), &m_game.GetBoringTevoClips()})
    for (const auto& clip : *list)
      if (clip) CheckClip(*clip, nullptr);
  // Used for the two characters' hotpoints and those of the locations alike. The location is
  // handed on to CheckClip for its clip references.
  auto checkHotpoint = [&](const CLogicHotpoint& hotpoint, const CLogicLocation* location) {
    for (const auto& rule : hotpoint.GetHotpointClips()) {
      if (!rule) continue;
      if (!m_soundExists && !rule->GetItemId().empty() && !Has(m_known.items, rule->GetItemId()))
        Report(rule->GetClips().empty() || !rule->GetClips()[0] ? 0
                                                                : rule->GetClips()[0]->GetLine(),
               "hotpoint \"%s\": item \"%s\" of a rule is not defined", hotpoint.GetId().c_str(),
               rule->GetItemId().c_str());
      for (const auto& clip : rule->GetClips())
        if (clip) CheckClip(*clip, location);
    }
  };
  // The playable characters have hotpoints outside any location, so these are checked even when no
  // act is loaded.
  for (const CLogicHotpoint* hotpoint : {m_game.GetTevoHotpoint(), m_game.GetBramselHotpoint()})
    if (hotpoint) checkHotpoint(*hotpoint, nullptr);
  if (m_game.GetAct())
    for (const auto& location : m_game.GetAct()->GetLocations()) {
      if (!location) continue;
      for (const auto& clip : location->GetClips())
        if (clip) CheckClip(*clip, location.get());
      for (const auto& hotpoint : location->GetHotpoints())
        if (hotpoint) checkHotpoint(*hotpoint, location.get());
    }
  if (m_soundExists) {
    // An item's file name is tested as a voice, not an effect, and reported without a line.
    for (const auto& item : m_game.GetInventory().GetItems())
      if (item) CheckSound(0, "item \"" + item->GetId() + "\"", item->GetFileName(), false);
    return m_count;
  }
  CheckTables();
  return m_count;
}

} // namespace

// Returns the number of problems, 0 if each reference was found. `fileLocations` should hold the
// locations of all acts, or table rows for the other acts are reported.
int CheckGameReferences(CGame& game, const std::string& file,
                        const std::set<std::string>& fileLocations) {
  return CReferenceCheck(game, file, fileLocations).Run();
}

// `exists` must hold a function, as an empty one would select the reference check. The location
// set can stay empty because only the tables use it.
int CheckGameSounds(CGame& game, const std::string& file, const SoundExists& exists) {
  return CReferenceCheck(game, file, {}, exists).Run();
}
