// The sample game's acts under data/demo, loaded through the real game loader: each act loads
// without a warning, the model holds exactly what the file holds, together the acts use every
// kind of clip element, every name in them resolves (clips, conditions, triggers, animations,
// items, hotpoints, locations, placements, the next act), the acts lead from the prologue to
// the end of the game, a player can get there, and ASSETS.md lists every picture, sound and
// animation they name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "FreshGame.h"
#include "TestSupport.h"
#include "logic/AnimationDef.h"
#include "logic/ChangeLoc.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/Constraint.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/InventoryReactions.h"
#include "logic/LocationsPos.h"
#include "logic/SoundEffect.h"
#include "logic/Trigger.h"
#include "platform/fs/FileSystem.h"
#include "platform/xml/XmlTree.h"

using vt::fs::EqualsNoCase;
using vt::test::FakeServices;
using vt::test::LogCapture;

namespace {

// VT_SOURCE_DIR has to expand to a string literal, because the compiler joins it to the text
// beside it. The act files, the next-act check and ASSETS.md are all found below this folder.
const std::string kDemoDir = VT_SOURCE_DIR "/data/demo";

// One expected act. The id does several jobs: it is compared with the loaded act, put into XPath
// queries and asset paths, and used as the suffix of the parameterised test's name, so its
// spelling has to match the file exactly.
struct SActFile {
  const char* file;
  const char* actId;
  int locations;
};

// GoogleTest finds this by argument-dependent lookup, which is why it stands in the same namespace
// as SActFile. Without it a failing parameterised test would print the struct as raw bytes.
void PrintTo(const SActFile& act, std::ostream* out) { *out << act.file; }

// An act added here runs through each DemoAct test and each ForEachAct loop. The expected chain in
// TheActsLeadFromThePrologueToTheEndOfTheGame is a separate list and has to be extended with it.
const SActFile kActs[] = {{"prolog.xml", "PROLOG", 4}, {"akt1.xml", "AKT1", 3}};

// ---------------------------------------------------------------- walking the loaded model

enum class EClipPlace { Standard, Inventory, Entry, Boring, Character, Location, Hotpoint };

// The place decides which rules EveryNameResolves applies to a clip. The location stays null for
// standard, inventory, boring and character clips, and for an entry clip that no arrival row
// names.
struct SClipSite {
  EClipPlace place;
  const CLogicLocation* location = nullptr; // where the clip plays, when that is known
  std::string owner;                        // for messages
};

using ClipVisitor = std::function<void(const CClip&, const SClipSite&)>;

// The location whose arrival runs a change-location clip (the first table row naming it).
const CLogicLocation* EntryLocation(const CGame& game, const std::string& clipId) {
  for (int i = 0; game.GetChangeLoc() && i < game.GetChangeLoc()->GetRowCount(); ++i) {
    const CChangeLocItem* row = game.GetChangeLoc()->GetRow(i);
    // Ids are compared without regard to case. The first match decides, so an entry clip named by
    // the rows of two locations is judged as playing in the first of them.
    if (row && EqualsNoCase(row->GetClipId(), clipId))
      return game.GetAct() ? game.GetAct()->FindLocation(row->GetName()) : nullptr;
  }
  // Null is a meaningful answer: EveryNameResolves reports an entry clip without a location as one
  // that no arrival row runs.
  return nullptr;
}

// Flattens a hotpoint's rules into single clips. The characters' own hotpoints go through here
// too, with a null location, since their rules apply wherever the character stands.
void VisitRules(const CLogicHotpoint& hotpoint, EClipPlace place, const CLogicLocation* location,
                const ClipVisitor& visit) {
  for (const auto& rule : hotpoint.GetHotpointClips())
    for (const auto& clip : rule->GetClips())
      if (clip) visit(*clip, {place, location, "hotpoint \"" + hotpoint.GetId() + "\""});
}

// Every clip of the loaded model, with where it plays.
void ForEachClip(const CGame& game, const ClipVisitor& visit) {
  // The pairs point at the game's own lists instead of copying them, so a visitor must not load
  // another act while the walk is running.
  const std::pair<const CClipList*, EClipPlace> groups[] = {
      {&game.GetStandardClips(), EClipPlace::Standard},
      {&game.GetInventoryClips(), EClipPlace::Inventory},
      {&game.GetChangeLocationClips(), EClipPlace::Entry},
      {&game.GetBoringBramselClips(), EClipPlace::Boring},
      {&game.GetBoringTevoClips(), EClipPlace::Boring}};
  for (const auto& [clips, place] : groups)
    for (const auto& clip : *clips) {
      // Visitors get a reference and never have to test for null. A skipped clip still shows up,
      // because TheModelHoldsExactlyWhatTheFileHolds compares the number of visits with the number
      // of clip nodes in the file.
      if (!clip) continue;
      const CLogicLocation* location =
          place == EClipPlace::Entry ? EntryLocation(game, clip->GetId()) : nullptr;
      visit(*clip, {place, location, "clip group"});
    }
  if (game.GetBramselHotpoint())
    VisitRules(*game.GetBramselHotpoint(), EClipPlace::Character, nullptr, visit);
  if (game.GetTevoHotpoint())
    VisitRules(*game.GetTevoHotpoint(), EClipPlace::Character, nullptr, visit);
  if (!game.GetAct()) return;
  // A reference is visited as itself and is not followed. The clip it points to is visited once,
  // under its own location, however many references name it.
  for (const auto& location : game.GetAct()->GetLocations()) {
    for (const auto& clip : location->GetClips())
      if (clip)
        visit(*clip,
              {EClipPlace::Location, location.get(), "location \"" + location->GetName() + "\""});
    for (const auto& hotpoint : location->GetHotpoints())
      VisitRules(*hotpoint, EClipPlace::Hotpoint, location.get(), visit);
  }
}

// Decides whether an element's actor is one of the two characters or must be looked up as a
// hotpoint. Case does not matter, as with the other names compared here.
bool IsCharacter(const std::string& name) {
  return EqualsNoCase(name, "Tevo") || EqualsNoCase(name, "Bramsel");
}

// A logic hotpoint of the act by its full id, without the look-up's miss log lines.
const CLogicHotpoint* FindHotpointInAct(const CGame& game, const std::string& id) {
  if (!game.GetAct()) return nullptr;
  for (const auto& location : game.GetAct()->GetLocations())
    if (const CLogicHotpoint* hotpoint = location->FindHotpoint(id)) return hotpoint;
  return nullptr;
}

// Rows have a direction: one from A to B does not serve the way from B to A. The word "NULL" as
// destination is matched as plain text, like a location name.
bool HasPlacement(const CGame& game, const std::string& source, const std::string& dest) {
  for (int i = 0; game.GetLocationsPos() && i < game.GetLocationsPos()->GetRowCount(); ++i) {
    const CLocationPos* row = game.GetLocationsPos()->GetRow(i);
    if (row && EqualsNoCase(row->m_strSource, source) && EqualsNoCase(row->m_strDest, dest))
      return true;
  }
  return false;
}

std::vector<int> TriggerIdsIn(const std::string& expression) {
  std::vector<int> ids;
  // For the text "t[12] t[-3]" the result is 12 and then -3, in order and with repeats kept. The
  // minus sign is accepted so that a negative id is looked up and reported instead of being
  // overlooked. The regex is static because the iterator keeps a pointer to it, and so it is built
  // only once.
  static const std::regex reference(R"(t\[(-?\d+)\])");
  for (auto it = std::sregex_iterator(expression.begin(), expression.end(), reference);
       it != std::sregex_iterator(); ++it)
    ids.push_back(std::stoi((*it)[1].str()));
  return ids;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "  " + line + "\n";
  return text;
}

// ---------------------------------------------------------------- loading

class DemoGame : public vt::test::FreshGame {
protected:
  // The services are in place before a test's first load. Fresh has to hand them over again,
  // because it replaces the game instance.
  void SetUp() override { game->SetServices(services.Services()); }
  // A new game in the middle of a test.
  void Fresh() {
    // Releasing the game ends the instance that the fixture's pointer refers to, so the pointer is
    // fetched anew. Clips, locations or triggers taken from the old game must not be used after
    // this call.
    vt::test::ReleaseGame();
    game = CGame::GetInstance();
    game->SetServices(services.Services());
  }
  bool Load(const std::string& file) { return game->LoadGameXml(kDemoDir + "/" + file, "", false); }
  // Loads every act in turn and hands each loaded game to f.
  void ForEachAct(const std::function<void(const SActFile&)>& f) {
    // The acts are loaded one after another into the same game, so f has to finish with a model
    // before it returns. The ASSERT leaves only this function: after a failed load the calling
    // test carries on with whatever the earlier acts gave it.
    for (const SActFile& act : kActs) {
      ASSERT_TRUE(Load(act.file)) << act.file;
      f(act);
    }
  }
};

// Each test here runs once per row of kActs and can compare two readings of one act: the model the
// game loader built and the raw XML document. The log records of the load are kept beside them.
class DemoAct : public DemoGame, public ::testing::WithParamInterface<SActFile> {
protected:
  void SetUp() override {
    DemoGame::SetUp();
    {
      // The capture lives in its own block so that it holds the messages of the load and nothing
      // later. The records are copied out before the block ends, and the result is asserted
      // afterwards.
      LogCapture log;
      loaded = Load(GetParam().file);
      records = log.Records();
    }
    ASSERT_TRUE(loaded) << GetParam().file;
    ASSERT_NE(game->GetAct(), nullptr);
    // The same file is read a second time as plain XML. These nodes are what the tests count when
    // they ask whether the loader dropped or doubled anything.
    ASSERT_TRUE(file.ParseFile(kDemoDir + "/" + GetParam().file, &parseError))
        << parseError.ToString();
  }

  // The number of nodes an XPath selects in the raw file.
  size_t Count(const std::string& xpath) {
    // A query that cannot be run fails here with its own error text, so a mistyped path is not
    // mistaken for a path that selects nothing.
    size_t n = 0;
    std::string error;
    EXPECT_TRUE(file.Count(xpath, n, &error)) << xpath << ": " << error;
    return n;
  }

  bool loaded = false;
  std::vector<SLogRecord> records;
  vt::xml::Document file;
  vt::xml::ParseError parseError;
};

// Names the runs by act, as in Acts/DemoAct.EveryNameResolves/PROLOG. GoogleTest accepts only
// letters, digits and underscores in such a name and needs each to be unique, which binds the act
// ids in kActs.
INSTANTIATE_TEST_SUITE_P(Acts, DemoAct, ::testing::ValuesIn(kActs), [](const auto& info) {
  std::string name = info.param.actId;
  return name;
});

// Every message at warning level or above is collected before the check, so one failing run shows
// them all, each with the function that logged it.
TEST_P(DemoAct, LoadsTheActWithoutAWarningOrError) {
  std::vector<std::string> problems;
  for (const auto& record : records)
    if (record.priority >= WARN_LOG_LEVEL)
      problems.push_back(record.function + ": " + record.message);
  EXPECT_TRUE(problems.empty()) << Join(problems);
  EXPECT_TRUE(EqualsNoCase(game->GetAct()->GetId(), GetParam().actId));
  // The act's own id may differ in case, but the id the game keeps must match to the letter.
  EXPECT_EQ(game->GetActId(), GetParam().actId);
}

TEST_P(DemoAct, TheModelHoldsExactlyWhatTheFileHolds) {
  // XPath compares text with its case, so the names taken from the model must be spelled as in the
  // file. They stand between single quotes, so an act, location, hotpoint or clip name containing
  // an apostrophe would break the query.
  const std::string act = std::string("Game/Acts/Act[@id='") + GetParam().actId + "']";
  const auto& locations = game->GetAct()->GetLocations();
  EXPECT_EQ(static_cast<int>(locations.size()), GetParam().locations);
  EXPECT_EQ(locations.size(), Count(act + "/Location"));
  // GetAct hands out one act, so a second one in the same file would go uncompared by the checks
  // below.
  EXPECT_EQ(Count("Game/Acts/Act"), 1u) << "one act per file";

  size_t hotpoints = 0;
  for (const auto& location : locations) {
    const std::string path = act + "/Location[@name='" + location->GetName() + "']";
    EXPECT_EQ(location->GetClips().size(), Count(path + "/Clips/Clip")) << path;
    EXPECT_EQ(location->GetHotpoints().size(), Count(path + "/Hotpoints/Hotpoint")) << path;
    hotpoints += location->GetHotpoints().size();
    for (const auto& hotpoint : location->GetHotpoints()) {
      const std::string hp = path + "/Hotpoints/Hotpoint[@id='" + hotpoint->GetId() + "']";
      // This has to be an ASSERT: the loop below pairs the model's rules with the file's by
      // position, which makes sense only when both have the same number.
      ASSERT_EQ(hotpoint->GetHotpointClips().size(), Count(hp + "/HotpointClip")) << hp;
      for (size_t r = 0; r < hotpoint->GetHotpointClips().size(); ++r) {
        // XPath positions start at 1, so the model's rule 0 is compared with HotpointClip[1]. The
        // star in the count takes in both Clip and ClipReference children.
        const std::string rule = hp + "/HotpointClip[" + std::to_string(r + 1) + "]";
        EXPECT_EQ(hotpoint->GetHotpointClips()[r]->GetClips().size(), Count(rule + "/*")) << rule;
      }
    }
  }
  // The total is tested, not each location: 4 locations need at least 10 hotpoints, 3 need at
  // least 7. The arithmetic is unsigned, so an act without locations would wrap to a huge bound
  // and fail.
  EXPECT_GE(hotpoints, 3u * locations.size() - 2) << "a few hotpoints in every location";

  // Every clip reads all of its children, and no two clips of the file share an id (the id
  // is how clips are found, and a reader that counts children by id relies on it).
  std::map<std::string, int> clipIds;
  int clips = 0;
  ForEachClip(*game, [&](const CClip& clip, const SClipSite& site) {
    ++clips;
    // The key is in lower case because clip ids are compared without case elsewhere, so two ids
    // that differ only in their capitals count as one. References are counted here as well, by
    // their own id.
    ++clipIds[vt::fs::ToLowerAscii(clip.GetId())];
    // A reference has no elements of its own; what it plays belongs to the clip it names. Without
    // this early return the check for a positive element count would fail on it.
    if (clip.IsReference()) {
      EXPECT_EQ(clip.GetElementCount(), 0);
      return;
    }
    EXPECT_GT(clip.GetElementCount(), 0) << clip.GetId();
    // The query searches the whole file by id. If two clips shared an id it would add up the
    // children of both, and the comparison would fail although each had been read in full.
    EXPECT_EQ(static_cast<size_t>(clip.GetElementCount()),
              Count("//Clip[@id='" + clip.GetId() + "']/*"))
        << clip.GetId() << " of " << site.owner;
    for (int i = 0; i < clip.GetElementCount(); ++i)
      EXPECT_NE(clip.GetElement(i), nullptr) << clip.GetId() << " element " << i;
  });
  // Ties ForEachClip to the file. A clip stored somewhere the walk does not reach, or one that
  // came out null, leaves the left side too small, so the other tests cannot pass by overlooking
  // clips.
  EXPECT_EQ(static_cast<size_t>(clips), Count("//Clip") + Count("//ClipReference"));
  for (const auto& [id, uses] : clipIds) EXPECT_EQ(uses, 1) << "clip id " << id;

  const std::pair<const CClipList*, const char*> groups[] = {
      {&game->GetStandardClips(), "Standard Clips"},
      {&game->GetInventoryClips(), "Inventory Clips"},
      {&game->GetChangeLocationClips(), "Change locations Clips"},
      {&game->GetBoringBramselClips(), "Boring Bramsel Clips"},
      {&game->GetBoringTevoClips(), "Boring Tevo Clips"}};
  // The group names must match the file's groupname attribute exactly. Counting all children
  // includes references, which the loader keeps in the same list as ordinary clips.
  for (const auto& [list, name] : groups) {
    EXPECT_FALSE(list->empty()) << name;
    EXPECT_EQ(list->size(), Count(std::string("Game/Clips[@groupname='") + name + "']/*")) << name;
  }
  // Triggers belong to the CGameState singleton and not to the game object, which is why this
  // count is asked for elsewhere than the ones below.
  EXPECT_EQ(static_cast<size_t>(CGameState::GetInstance()->GetTriggerCount()),
            Count("Game/Triggers/Trigger"));
  EXPECT_EQ(game->GetConstraints().size(), Count("Game/Constraints/Constraint"));
  EXPECT_EQ(static_cast<size_t>(game->GetInventory().GetItemCount()), Count("Game/Inventory/Item"));
  EXPECT_EQ(static_cast<size_t>(game->GetInventory().GetReactions().GetRowCount()),
            Count("Game/Reactions/Reaction"));
  EXPECT_EQ(game->GetSoundEffects().size(), Count("Game/SoundEffects/Sfx"));
  EXPECT_EQ(game->GetAnimations().size(), Count("Game/Animations/Animation"));
  EXPECT_EQ(static_cast<size_t>(game->GetLocationsPos()->GetRowCount()),
            Count("Game/LocationsPositions/Locationpos"));
  EXPECT_EQ(static_cast<size_t>(game->GetChangeLoc()->GetRowCount()),
            Count("Game/ChangeLocations/ChangeLoc"));
  EXPECT_EQ(game->GetBramselHotpoint()->GetHotpointClips().size(),
            Count("Game/BramselClips/HotpointClip"));
  EXPECT_EQ(game->GetTevoHotpoint()->GetHotpointClips().size(),
            Count("Game/TevoClips/HotpointClip"));
}

// The sections stand in the order the game file is read in, each with children, and every
// clip element spells out all of its attributes (an absent one would take the value of the
// element before it).
TEST_P(DemoAct, TheFileKeepsTheSectionOrderAndSpellsOutEveryAttribute) {
  const std::vector<std::string> order = {"Triggers",
                                          "Constraints",
                                          "Inventory",
                                          "Reactions",
                                          "SoundEffects",
                                          "Animations",
                                          "Clips:Standard Clips",
                                          "Clips:Inventory Clips",
                                          "Clips:Change locations Clips",
                                          "LocationsPositions",
                                          "ChangeLocations",
                                          "Clips:Boring Bramsel Clips",
                                          "Clips:Boring Tevo Clips",
                                          "BramselClips",
                                          "TevoClips",
                                          "Acts"};
  std::vector<std::string> found;
  const vt::xml::Node root = file.RootElement();
  ASSERT_STREQ(root.Name(), "Game");
  for (vt::xml::Node section = root.FirstChildElement(); !section.IsNull();
       section = section.NextSiblingElement()) {
    std::string name = section.Name();
    // Five sections share the tag Clips, so the group name is added to tell them apart: the
    // standard group becomes "Clips:Standard Clips", as written in the expected order.
    if (name == "Clips") name += std::string(":") + section.FindAttribute("groupname");
    found.push_back(name);
    // Only TevoClips may be empty as far as this test goes. EveryNameResolves is the one that
    // insists on rules for both characters.
    if (name != "TevoClips") EXPECT_GT(section.CountChildElements(), 0) << name;
  }
  // Comparing the whole sequence catches a section that is absent, doubled, unknown or out of
  // place, all in one check.
  EXPECT_EQ(found, order);

  const std::pair<const char*, std::vector<const char*>> shapes[] = {
      {"//ClipAnimation",
       {"animationID", "wavename", "text", "sfx", "params", "popup", "groupelem", "character"}},
      {"//ClipAction",
       {"actionID", "name", "params", "sfx", "wave", "text", "popup", "groupelem", "character"}},
      {"//Clip", {"id", "name", "constraintID", "S", "N", "g", "G"}},
      {"//ClipReference", {"clipId", "id", "name", "constraintID", "S", "N", "g", "G"}}};
  // Each pair becomes a query for offenders, such as //ClipAction[not(@wave)], which must select
  // nothing. Only the presence of the attribute counts; an empty value passes.
  for (const auto& [path, attributes] : shapes)
    for (const char* attribute : attributes)
      EXPECT_EQ(Count(std::string(path) + "[not(@" + attribute + ")]"), 0u)
          << path << " without \"" << attribute << "\"";
}

// Problems are gathered in a list instead of failing one by one, so a single run names all broken
// references in the act. The tables are checked first, then each clip with its elements, in the
// order they would play.
TEST_P(DemoAct, EveryNameResolves) {
  std::vector<std::string> problems;
  auto problem = [&](const std::string& where, const std::string& what) {
    problems.push_back(where + ": " + what);
  };
  CGameState* state = CGameState::GetInstance();
  CAct& act = *game->GetAct();

  for (const auto& constraint : game->GetConstraints()) {
    const auto ids = TriggerIdsIn(constraint->GetExpression());
    // An expression without a trigger reference is accepted only when it is exactly the word
    // "true", the way to write a condition that holds at all times.
    if (ids.empty()) {
      if (constraint->GetExpression() != "true") problem(constraint->GetId(), "tests no trigger");
    }
    for (int id : ids)
      if (!state->FindTrigger(id)) problem(constraint->GetId(), "no trigger " + std::to_string(id));
  }
  // StoryWalk uses both triggers: the one named like the location opens it for travel by the map,
  // and the "_visited" one tells the first arrival from later ones. A "_multivisited" trigger is
  // not demanded, and StoryWalk does without it when there is none.
  for (const auto& location : act.GetLocations())
    for (const std::string& name : {location->GetName(), location->GetName() + "_visited"})
      if (!state->FindTrigger(name)) problem(location->GetName(), "no trigger \"" + name + "\"");
  for (const auto& location : act.GetLocations())
    if (!HasPlacement(*game, location->GetName(), "NULL"))
      problem(location->GetName(), "no placement for an arrival by the map or a load");

  for (const auto& item : game->GetInventory().GetItems()) {
    // The trigger is what says whether the player has the item, as StoryWalk::Holds reads it. It
    // is found by id, and its name must then agree with the item's, which catches an id that
    // points to another existing trigger.
    const CTrigger* trigger = state->FindTrigger(item->GetTriggerId());
    if (!trigger || !EqualsNoCase(trigger->GetName(), item->GetPrzedmiot()))
      problem(item->GetId(), "its trigger is not named like the item");
  }
  for (int i = 0; i < game->GetInventory().GetReactions().GetRowCount(); ++i) {
    const CReaction* row = game->GetInventory().GetReactions().GetRow(i);
    // ActionFromWord answers 6 for a text that is no action word, and 6 is also the action number
    // of item rules. An id is therefore wrong only if it gives 6 and no item bears it.
    for (const std::string& id : {row->GetId1(), row->GetId2()})
      if (!game->GetInventory().GetItem(id) && CGame::ActionFromWord(id) == 6)
        problem("reaction", "\"" + id + "\" is neither an item nor an action word");
    if (!game->GetInvClip(row->GetClipId()))
      problem("reaction", "no inventory clip " + row->GetClipId());
  }
  for (int i = 0; i < game->GetChangeLoc()->GetRowCount(); ++i) {
    const CChangeLocItem* row = game->GetChangeLoc()->GetRow(i);
    // Location, condition and clip are each checked, so one row can report three problems. The
    // condition matters as much as the others: StoryWalk::Arrive passes over a row whose condition
    // it cannot find.
    if (!act.FindLocation(row->GetName())) problem("arrival row", "no location " + row->GetName());
    if (!game->GetConstraint(row->GetConstId()))
      problem("arrival row", "no condition " + row->GetConstId());
    if (!game->GetLocClip(row->GetClipId())) problem("arrival row", "no clip " + row->GetClipId());
  }
  // Every item answers a look with a line on screen: a reaction with the eye whose clip has a
  // character say it (a line needs a voice: without one its balloon is never shown).
  for (const auto& item : game->GetInventory().GetItems()) {
    // The clip pointer may be null when no reaction matches. The loop below tests for that, so the
    // item ends up reported as showing no line instead of crashing the test.
    const CClip* look =
        game->GetInvClip(game->GetInventory().GetReactions().GetClipId(item->GetId(), "OKO"));
    bool said = false;
    for (int i = 0; look && i < look->GetElementCount(); ++i) {
      const CClipElement* element = look->GetElement(i);
      if (!element || std::string(element->GetKindName()) != "ClipAnimation") continue;
      // The cast is unchecked, so it relies on the kind name tested just before. The same pairing
      // of kind name and class holds for each cast in this file.
      const auto* line = static_cast<const CClipAnimation*>(element);
      said = said || (!line->GetVoice().empty() && !line->GetText().empty());
    }
    if (!said) problem(item->GetId(), "a look at it shows no line");
  }
  for (const CLogicHotpoint* own : {game->GetBramselHotpoint(), game->GetTevoHotpoint()})
    if (own->GetHotpointClips().empty()) problem(own->GetId(), "answers nothing");
  // The pointer over a thing that is no exit shows the eye: each one answers it, so the
  // shape shown is one the thing offers and the right clicks come back to it.
  for (const auto& location : act.GetLocations())
    for (const auto& hotpoint : location->GetHotpoints()) {
      const auto& rules = hotpoint->GetHotpointClips();
      auto answers = [&](int action) {
        return std::any_of(rules.begin(), rules.end(),
                           [&](const auto& rule) { return rule && rule->m_nAffector == action; });
      };
      // The numbers are the action codes used throughout: 0 exit, 1 walk, 2 hand, 3 mouth, 4 eye,
      // 5 move, 6 item. A hotpoint with rules for 2 and 4 passes, one with only 2 and 3 is
      // reported, and an exit needs no eye.
      if (!answers(0) && !answers(4)) problem(hotpoint->GetId(), "shows the eye but answers none");
    }
  // The hand on Tevo opens the inventory: right clicks over him must offer it.
  const auto& tevoRules = game->GetTevoHotpoint()->GetHotpointClips();
  if (std::none_of(tevoRules.begin(), tevoRules.end(),
                   [](const auto& rule) { return rule && rule->m_nAffector == 2; }))
    problem("Tevo", "offers no hand, so a mouse alone never opens the inventory");
  for (const auto& location : act.GetLocations())
    for (const auto& hotpoint : location->GetHotpoints()) {
      const std::string prefix = act.GetId() + "\\" + location->GetName() + "\\";
      if (!EqualsNoCase(hotpoint->GetId().substr(0, prefix.size()), prefix))
        problem(hotpoint->GetId(), "does not start with " + prefix);
      std::set<std::string> answers; // one rule per action, and per item
      for (const auto& rule : hotpoint->GetHotpointClips()) {
        if (rule->m_nAffector == 6 && !game->GetInventory().GetItem(rule->GetItemId()))
          problem(hotpoint->GetId(), "answers the unknown item \"" + rule->GetItemId() + "\"");
        // The key is the action number followed by the item id. Two eye rules both give "4" and
        // clash, while two item rules with different items give different keys and may stand side
        // by side.
        if (!answers.insert(std::to_string(rule->m_nAffector) + rule->GetItemId()).second)
          problem(hotpoint->GetId(), "has two rules for one action");
        if (rule->GetClips().empty()) problem(hotpoint->GetId(), "has a rule without clips");
      }
    }
  for (int i = 0; i < game->GetLocationsPos()->GetRowCount(); ++i) {
    const CLocationPos* row = game->GetLocationsPos()->GetRow(i);
    const std::string where = "placement " + row->m_strSource + " -> " + row->m_strDest;
    // The source must be a real location. The destination may also be "NULL", spelled in capitals
    // here, for an arrival that does not come from another location of the act.
    if (!act.FindLocation(row->m_strSource) ||
        (!act.FindLocation(row->m_strDest) && row->m_strDest != "NULL"))
      problem(where, "names no location of the act");
    // An empty direction is allowed. Otherwise only the first letter is looked at, and
    // LetterToDirection gives 0 for a letter that is no direction.
    for (const std::string& direction : {row->m_strTevoDirection, row->m_strBramselDirection})
      if (!direction.empty() && CGame::LetterToDirection(direction[0]) == 0)
        problem(where, "faces \"" + direction + "\"");
  }

  ForEachClip(*game, [&](const CClip& clip, const SClipSite& site) {
    const std::string where = clip.GetId() + " (" + site.owner + ")";
    // An empty id means the clip has no condition, which is valid; only an id that names nothing
    // is a problem.
    if (!clip.GetConstraintId().empty() && !game->GetConstraint(clip.GetConstraintId()))
      problem(where, "no condition " + clip.GetConstraintId());
    if (clip.IsReference()) {
      // References are looked up among the clips of a location, so they work only where a location
      // is known: in a hotpoint's rule or on arrival. StoryWalk follows the same rule and drops a
      // character's reference.
      const bool resolvable = site.place == EClipPlace::Hotpoint || site.place == EClipPlace::Entry;
      if (!resolvable || !site.location || !site.location->GetClip(clip.GetRefClipId()))
        problem(where, "refers to no clip of its location: " + clip.GetRefClipId());
      return;
    }
    if (site.place == EClipPlace::Entry && !site.location) problem(where, "no arrival row runs it");
    // Elements after a location change that is not the clip's last play in the new location.
    const CLogicLocation* here = site.location;
    bool spoken = false; // an item reaction's spoken line came (it plays once the screen closes)
    for (int i = 0; i < clip.GetElementCount(); ++i) {
      const CClipElement* element = clip.GetElement(i);
      if (!element) {
        problem(where, "element " + std::to_string(i) + " is empty");
        continue;
      }
      const std::string kind = element->GetKindName();
      const std::string character = element->GetCharacter();
      // An item reaction does its work at once, inside the inventory; only a character's
      // spoken line may wait (the game time that plays it runs once the screen closes), and
      // nothing but more lines may follow it.
      if (site.place == EClipPlace::Inventory) {
        if (kind == "GoTo" || kind == "TurnTo" || kind == "Fade" || kind == "ChangeLocation" ||
            kind == "ShowPicture" || kind == "FinishAct")
          problem(where, kind + " does not finish at once, as an item reaction must");
        if (kind == "ClipAnimation") {
          const auto* line = static_cast<const CClipAnimation*>(element);
          if (!IsCharacter(character) || line->GetVoice().empty() || line->GetText().empty())
            problem(where,
                    "an item reaction's animation is a character's line with voice and text");
          spoken = true;
        } else if (spoken) {
          // Lines may follow lines, so a trigger set before a spoken line passes, and the same
          // trigger set after it is reported.
          problem(where, kind + " after a spoken line: it would wait until the inventory closes");
        }
      }
      // A character, or a hotpoint of the location the clip plays in.
      auto checkActor = [&](const std::string& actor) {
        // The lambda captures "here" by reference, so an actor that comes after a change of
        // location is sought in the new one. Clips without a known location, such as the standard
        // ones, can only act on the two characters.
        if (IsCharacter(actor)) return;
        const std::string id = act.GetId() + "\\" + (here ? here->GetName() : "?") + "\\" + actor;
        if (!here || !here->FindHotpoint(id))
          problem(where, "acts on \"" + actor + "\", no character nor hotpoint here");
      };
      if (kind == "ClipAnimation") {
        const auto* animation = static_cast<const CClipAnimation*>(element);
        const CAnimationDef* def = game->GetAnim(animation->GetAnimationId());
        if (!def) {
          problem(where, "no animation " + animation->GetAnimationId());
          // The checks below read the definition, so an unknown animation ends the work on this
          // element but not on the rest of the clip.
          continue;
        }
        checkActor(character);
        if (!EqualsNoCase(def->GetCharacter(), character))
          problem(where,
                  def->GetName() + " belongs to " + def->GetCharacter() + ", not " + character);
        // A definition marked GROUP stands for a family with one member per direction. Directions
        // run from 1 to 8, since 0 means no direction, and a single absent member would leave the
        // character without a picture for that way of facing.
        if (def->GetGroup() == "GROUP")
          for (int direction = 1; direction <= 8; ++direction)
            if (!game->GetAnimByDirection(def->GetName(), CGame::DirectionLetter(direction),
                                          character))
              problem(where,
                      def->GetName() + " has no member " + CGame::DirectionLetter(direction));
      } else if (kind == "GoTo" || kind == "TurnTo") {
        if (!IsCharacter(character)) problem(where, kind + " by " + character);
        const SMoveTarget& target = kind == "GoTo"
                                        ? static_cast<const CActionGoTo*>(element)->GetTarget()
                                        : static_cast<const CActionTurnTo*>(element)->GetTarget();
        const bool named = EqualsNoCase(target.text, "hp") || EqualsNoCase(target.text, "tevoa") ||
                           EqualsNoCase(target.text, "bramsely");
        const bool letter = kind == "TurnTo" && target.text.size() == 1 &&
                            CGame::LetterToDirection(target.text[0]) > 0;
        // A target can be one of three words or a point; a direction letter is valid for TurnTo
        // alone. So TurnTo with a single direction letter passes, while GoTo with the same letter
        // is reported.
        if (!named && !target.point && !letter)
          problem(where, kind + " to \"" + target.text + "\"");
        // The word hp needs a hotpoint that the clip belongs to. GoTo may use it only in a
        // location hotpoint's clip; TurnTo may also use it in a character's own rule.
        if (EqualsNoCase(target.text, "hp") && site.place != EClipPlace::Hotpoint &&
            !(kind == "TurnTo" && site.place == EClipPlace::Character))
          problem(where, kind + " hp outside a hotpoint's clip");
      } else if (kind == "SetTrigger") {
        const int id = static_cast<const CActionSetTrigger*>(element)->GetTriggerId();
        if (!state->FindTrigger(id)) problem(where, "sets no trigger " + std::to_string(id));
      } else if (kind == "SetIdleAnimation") {
        const auto* action = static_cast<const CActionSetIdleAnimation*>(element);
        // This id is a full one and is sought in the whole act, so a clip can change a hotpoint in
        // another location. SetVisible, SetHotpointDepth and SetCounter do the same, whereas
        // PlayNonBlockedAnimation names its actor briefly and only within the current location.
        if (!FindHotpointInAct(*game, action->GetHotpointId()))
          problem(where, "no hotpoint " + action->GetHotpointId());
        if (!game->GetAnimByName(action->GetAnimationName()))
          problem(where, "no animation named " + action->GetAnimationName());
      } else if (kind == "PlayNonBlockedAnimation") {
        const auto* action = static_cast<const CActionPlayNonBlockedAnimation*>(element);
        checkActor(character);
        if (!game->GetAnimByName(action->GetAnimationName()))
          problem(where, "no animation named " + action->GetAnimationName());
      } else if (kind == "SetVisible") {
        const std::string& target = static_cast<const CActionSetVisible*>(element)->GetTarget();
        if (!IsCharacter(target) && !FindHotpointInAct(*game, target))
          problem(where, "no hotpoint " + target);
      } else if (kind == "SetHotpointDepth") {
        const std::string& target =
            static_cast<const CActionSetHotpointDepth*>(element)->GetHotpointId();
        if (!FindHotpointInAct(*game, target)) problem(where, "no hotpoint " + target);
      } else if (kind == "SetPos") {
        if (!IsCharacter(static_cast<const CActionSetPos*>(element)->GetCharacterName()))
          problem(where, "setpos of no character");
      } else if (kind == "SetCounter") {
        const auto* action = static_cast<const CActionSetCounter*>(element);
        const CLogicHotpoint* hotpoint = FindHotpointInAct(*game, action->GetHotpointId());
        bool found = false;
        // The counter belongs to a rule, so the hotpoint alone is not enough: one of its rules
        // must have the same action. If an item is named the rule's item must agree as well; an
        // empty item id accepts any rule of that action.
        if (hotpoint)
          for (const auto& rule : hotpoint->GetHotpointClips())
            found |= rule->m_nAffector == action->GetAction() &&
                     (action->GetItemId().empty() || rule->GetItemId() == action->GetItemId());
        if (!found) problem(where, "counts clicks of no rule of " + action->GetHotpointId());
      } else if (kind == "ChangeLocation") {
        const std::string& target = static_cast<const CActionChangeLocation*>(element)->GetTarget();
        if (!act.FindLocation(target)) problem(where, "goes to no location " + target);
        // The way is checked from the place the clip has reached so far, before "here" moves on. A
        // clip that goes from A to B and then to C needs the placement rows A to B and B to C.
        if (!here || !HasPlacement(*game, here->GetName(), target))
          problem(where, "no placement for the way to " + target);
        here = act.FindLocation(target);
      } else if (kind == "FinishAct") {
        const std::string& next = static_cast<const CActionFinishAct*>(element)->GetGameFile();
        // The file name must be relative, and the act must exist under the demo folder when case
        // is ignored. NormalizePath is applied here as in the tests that follow the chain, so all
        // of them mean the same file.
        if (!vt::fs::IsSafeRelative(next) ||
            !vt::fs::FindNoCase(kDemoDir + "/" + vt::fs::NormalizePath(next)))
          problem(where, "no act file " + next);
      } else if (kind == "PlaySound") {
        const auto* action = static_cast<const CActionPlaySound*>(element);
        // Only an empty name is caught here. Whether an effect is declared in the act's sound
        // table is checked in TheAssetsListNamesEverythingTheActsNeed.
        if (action->GetSoundName().empty()) problem(where, "plays no sound");
      }
    }
  });
  EXPECT_TRUE(problems.empty()) << Join(problems);
}

// ---------------------------------------------------------------- across the acts

TEST_F(DemoGame, TheActsUseEveryKindOfClipElement) {
  std::map<std::string, int> uses;
  ForEachAct([&](const SActFile&) {
    ForEachClip(*game, [&](const CClip& clip, const SClipSite&) {
      for (int i = 0; i < clip.GetElementCount(); ++i)
        if (const CClipElement* element = clip.GetElement(i)) ++uses[element->GetKindName()];
    });
  });
  const std::set<std::string> expected = {
      "ClipAnimation",    "ChangeLocation", "Fade",
      "FinishAct",        "GoTo",           "TurnTo",
      "SetIdleAnimation", "OpenMap",        "PlayNonBlockedAnimation",
      "PlaySound",        "SetCounter",     "SetHotpointDepth",
      "SetPos",           "SetTechMap",     "SetTrigger",
      "SetVisible",       "ShowPicture",    "StorePos"};
  std::set<std::string> used;
  for (const auto& [kind, count] : uses) used.insert(kind);
  // The sets must be equal, so the test fails in both directions: when an act stops using a kind,
  // and when one starts using a kind that the list above does not name yet.
  EXPECT_EQ(used, expected);
}

TEST_F(DemoGame, TheActsCoverEveryPlayerActionAndClipFeature) {
  std::set<int> affectors, popups, characterActions[2];
  std::set<std::string> fadeKinds, storeKinds, speech;
  // These totals run over all the acts, so a thing declared in both of them counts twice towards
  // the minimum below.
  int itemPairs = 0, references = 0, families = 0, digitVoices = 0, letterGroups = 0;
  int rulesWithLimits = 0, weightedGroups = 0, standardChances = 0;
  ForEachAct([&](const SActFile&) {
    for (const auto& location : game->GetAct()->GetLocations())
      for (const auto& hotpoint : location->GetHotpoints())
        for (const auto& rule : hotpoint->GetHotpointClips()) {
          affectors.insert(rule->m_nAffector);
          // INT_MAX stands for a rule without a click limit. Only a rule that has a limit and also
          // renews after more than one counts as showing the feature.
          if (rule->m_nMaxClicks != INT_MAX && rule->m_nRenew > 1) ++rulesWithLimits;
          std::map<std::string, int> groupSizes;
          for (const auto& clip : rule->GetClips()) ++groupSizes[clip->GetN()];
          // Clips with the same N within one rule form a group to draw from. N values of 1, 1 and
          // 2 add one to the total, since only the first group has a choice.
          for (const auto& [n, size] : groupSizes) weightedGroups += size > 1;
        }
    for (int c = 0; c < 2; ++c)
      for (const auto& rule :
           (c ? game->GetTevoHotpoint() : game->GetBramselHotpoint())->GetHotpointClips())
        characterActions[c].insert(rule->m_nAffector);
    for (int i = 0; i < game->GetInventory().GetReactions().GetRowCount(); ++i) {
      const CReaction* row = game->GetInventory().GetReactions().GetRow(i);
      // Counts only pairs where both ids are items; a reaction of an item with an action word adds
      // nothing.
      itemPairs += game->GetInventory().GetItem(row->GetId1()) &&
                   game->GetInventory().GetItem(row->GetId2());
    }
    for (const auto& def : game->GetAnimations()) families += def->GetGroup() == "GROUP";
    ForEachClip(*game, [&](const CClip& clip, const SClipSite&) {
      references += clip.IsReference();
      standardChances += clip.GetS() > 0;
      for (int i = 0; i < clip.GetElementCount(); ++i) {
        const CClipElement* element = clip.GetElement(i);
        if (!element) continue;
        const std::string kind = element->GetKindName();
        if (kind == "ClipAnimation") {
          const auto* animation = static_cast<const CClipAnimation*>(element);
          if (!animation->GetText().empty()) popups.insert(element->GetPopupKind());
          const std::string group = element->GetGroup();
          // The pattern is an element of group "1" directly followed by one of group "0", so the
          // groups 1, 1, 0 count once, at the second element.
          if (group == "1" && i + 1 < clip.GetElementCount() && clip.GetElement(i + 1) &&
              clip.GetElement(i + 1)->GetGroup() == "0")
            ++digitVoices;
        }
        // Counts elements, not distinct letters, so two elements under the same letter are enough
        // for the minimum of two. The cast is needed because isalpha is undefined for negative
        // char values, which letters beyond ASCII can have.
        if (!element->GetGroup().empty() &&
            std::isalpha(static_cast<unsigned char>(element->GetGroup()[0])))
          ++letterGroups;
        if (kind == "Fade")
          fadeKinds.insert(static_cast<const CActionFade*>(element)->IsFadeIn() ? "in" : "out");
        if (kind == "StorePos")
          storeKinds.insert(static_cast<const CActionStorePos*>(element)->IsRestore() ? "restore"
                                                                                      : "store");
        if (kind == "PlaySound")
          speech.insert(static_cast<const CActionPlaySound*>(element)->IsEffect() ? "effect"
                                                                                  : "speech");
      }
    });
  });
  // No walk rule: with the walk cursor a click on a hotpoint only walks Tevo there, so a
  // hotpoint's walk rule would never play, and a character's puts the walk cursor into the
  // right clicks over him, where a player does not look for a way to walk.
  EXPECT_EQ(affectors, (std::set<int>{0, 2, 3, 4, 5, 6})) << "exit, hand, mouth, eye, move, item";
  for (const auto& actions : characterActions) EXPECT_FALSE(actions.count(1)) << "a walk rule";
  // Both characters must answer the eye, 4, and the mouth, 3, so that looking at them and talking
  // to them work in each act taken together.
  for (const auto& actions : characterActions) EXPECT_TRUE(actions.count(4) && actions.count(3));
  EXPECT_EQ(popups, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(fadeKinds, (std::set<std::string>{"in", "out"}));
  EXPECT_EQ(storeKinds, (std::set<std::string>{"store", "restore"}));
  EXPECT_EQ(speech, (std::set<std::string>{"effect", "speech"}));
  EXPECT_GE(itemPairs, 1) << "an item-on-item reaction";
  EXPECT_GE(references, 2);
  EXPECT_GE(families, 2) << "direction families";
  EXPECT_GE(digitVoices, 1);
  EXPECT_GE(letterGroups, 2);
  EXPECT_GE(rulesWithLimits, 1) << "MAXCLICKS with RENEW";
  EXPECT_GE(weightedGroups, 1) << "clips sharing an N drawn by g";
  EXPECT_GE(standardChances, 1) << "an S chance of a standard clip";
}

// The finish-act files lead from the prologue to an act that ends the game; the triggers
// carry over from act to act, so every act declares the same ones.
TEST_F(DemoGame, TheActsLeadFromThePrologueToTheEndOfTheGame) {
  std::vector<std::string> chain;
  std::string next = "prolog.xml";
  std::vector<std::tuple<std::string, int, bool>> firstTriggers;
  bool endsTheGame = false;
  while (!next.empty()) {
    // Without this check an act that points back to an earlier one would keep the loop running for
    // ever.
    ASSERT_EQ(std::count(chain.begin(), chain.end(), next), 0) << "the acts loop at " << next;
    chain.push_back(next);
    // Starting from a new game makes the trigger states below those the file declares, and not
    // ones left behind by the act before.
    Fresh();
    ASSERT_TRUE(Load(next)) << next;
    std::vector<std::tuple<std::string, int, bool>> triggers;
    for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
      triggers.emplace_back(trigger->GetName(), trigger->GetId(), trigger->GetState());
    // The first act sets the pattern, and later ones must agree in name, id, starting state and
    // order. The order matters because ThePlayerCanPlayTheStoryToItsEnd carries the states over by
    // position.
    if (firstTriggers.empty()) firstTriggers = triggers;
    EXPECT_EQ(triggers, firstTriggers) << next << " declares other triggers than the prologue";
    // The trigger works the wrong way round from what one may expect: while it is set, the map is
    // closed, and StoryWalk::Moves offers travel only once it is off.
    const CTrigger* hidemap = CGameState::GetInstance()->FindTrigger("hidemap");
    ASSERT_NE(hidemap, nullptr);
    EXPECT_TRUE(hidemap->GetState()) << "the map opens once the story allows it";
    const CTrigger* endgame = CGameState::GetInstance()->FindTrigger("endgame");
    ASSERT_NE(endgame, nullptr);

    // Both are reset for each act, so after the loop endsTheGame speaks for the last act alone. If
    // an act holds several FinishAct elements, the last one visited gives the file to follow.
    next.clear();
    endsTheGame = false;
    ForEachClip(*game, [&](const CClip& clip, const SClipSite&) {
      for (int i = 0; i < clip.GetElementCount(); ++i) {
        const CClipElement* element = clip.GetElement(i);
        if (!element) continue;
        const std::string kind = element->GetKindName();
        if (kind == "FinishAct")
          next =
              vt::fs::NormalizePath(static_cast<const CActionFinishAct*>(element)->GetGameFile());
        if (kind == "SetTrigger") {
          const auto* set = static_cast<const CActionSetTrigger*>(element);
          endsTheGame |= set->GetTriggerId() == endgame->GetId() && set->GetState();
        }
      }
    });
  }
  EXPECT_EQ(chain, (std::vector<std::string>{"prolog.xml", "akt1.xml"}));
  EXPECT_NE(game->GetAct()->FindLocation("Koniec"), nullptr) << "the last act ends in Koniec";
  EXPECT_TRUE(endsTheGame) << "a clip of the last act sets \"endgame\"";
}

TEST_F(DemoGame, TheAssetsListNamesEverythingTheActsNeed) {
  const std::string assets = vt::test::ReadFile(kDemoDir + "/ASSETS.md");
  std::set<std::string> needed;
  ForEachAct([&](const SActFile& file) {
    const std::string act = file.actId;
    // The doubled backslashes are single ones in the text, so the list must contain
    // map_scr\PROLOG\mapconfig.xml, written with backslashes and the same case as the acts use.
    needed.insert("map_scr\\" + act + "\\mapconfig.xml");
    for (const auto& location : game->GetAct()->GetLocations())
      needed.insert("locations\\" + act + "\\" + location->GetName() + "\\" + location->GetName() +
                    ".xml");
    // An animation is a folder, and the closing backslash is part of the search: an entry for a
    // longer name that merely begins the same way does not satisfy it.
    for (const auto& def : game->GetAnimations())
      needed.insert("animations\\" + def->GetName() + "\\");
    for (const auto& sfx : game->GetSoundEffects()) needed.insert("Sounds\\Fx\\" + sfx->GetName());
    for (const auto& item : game->GetInventory().GetItems()) {
      needed.insert("Sounds\\Talks\\" + item->GetFileName());
      needed.insert("inventory_scr\\" + item->GetPicName());
      needed.insert(item->GetCursorName());
    }
    ForEachClip(*game, [&](const CClip& clip, const SClipSite&) {
      for (int i = 0; i < clip.GetElementCount(); ++i) {
        const CClipElement* element = clip.GetElement(i);
        if (!element) continue;
        const std::string kind = element->GetKindName();
        if (kind == "ClipAnimation") {
          const auto* animation = static_cast<const CClipAnimation*>(element);
          if (!animation->GetVoice().empty())
            needed.insert("Sounds\\Talks\\" + animation->GetVoice());
          if (!animation->GetSfx().empty()) needed.insert("Sounds\\Fx\\" + animation->GetSfx());
        } else if (kind == "PlaySound") {
          const auto* sound = static_cast<const CActionPlaySound*>(element);
          // The same element type plays both effects and speech, and the two lie in different
          // folders, so the flag chooses the path.
          needed.insert((sound->IsEffect() ? "Sounds\\Fx\\" : "Sounds\\Talks\\") +
                        sound->GetSoundName());
        } else if (kind == "ShowPicture") {
          needed.insert("static\\" + static_cast<const CActionShowPicture*>(element)->GetFile());
        } else if (kind == "SetTechMap") {
          needed.insert(static_cast<const CActionSetTechMap*>(element)->GetFileName());
        }
      }
    });
  });
  std::vector<std::string> missing;
  // The list is searched as plain text, so its layout is free, but each name has to appear in one
  // unbroken piece.
  for (const auto& name : needed)
    if (assets.find(name) == std::string::npos) missing.push_back(name);
  EXPECT_TRUE(missing.empty()) << "not in ASSETS.md:\n" << Join(missing);
  // Every effect a clip plays is declared in the act's sound-effect table too.
  ForEachAct([&](const SActFile& file) {
    // The table is built anew for each act: an effect played in one act is not covered by a
    // declaration in another. The names are compared with their case.
    std::set<std::string> declared;
    for (const auto& sfx : game->GetSoundEffects()) declared.insert(sfx->GetName());
    ForEachClip(*game, [&](const CClip& clip, const SClipSite&) {
      for (int i = 0; i < clip.GetElementCount(); ++i) {
        const CClipElement* element = clip.GetElement(i);
        if (!element) continue;
        std::string effect;
        if (std::string(element->GetKindName()) == "ClipAnimation")
          effect = static_cast<const CClipAnimation*>(element)->GetSfx();
        else if (std::string(element->GetKindName()) == "PlaySound" &&
                 static_cast<const CActionPlaySound*>(element)->IsEffect())
          effect = static_cast<const CActionPlaySound*>(element)->GetSoundName();
        if (!effect.empty()) EXPECT_EQ(declared.count(effect), 1u) << file.file << ": " << effect;
      }
    });
    // These two must be declared in every act even if no clip names them. Each count is 0 or 1 in
    // a set, so a sum of 2 means both are there.
    EXPECT_EQ(declared.count("item") + declared.count("location"), 2u) << file.file;
  });
}

// ---------------------------------------------------------------- playing the story through

// What the player can reach: the trigger states, the hidden hotpoints and the location on
// screen make a state; every visible hotpoint's rules (each action, and each held item), the
// characters' own rules, the item reactions and travel by the map lead on by the trigger,
// visibility and location changes of a clip the rule could choose. Click counters and random
// draws are left out: every clip a rule could choose is a possible outcome.
struct SStoryState {
  std::vector<bool> triggers; // in the order of the trigger list
  std::set<std::string> hidden;
  std::string location;
  std::string nextAct; // set once a clip finished the act
  // The order only serves the set of states already seen. Every field has to take part: one left
  // out would make two different situations look equal, and the search would drop the second with
  // everything reachable from it.
  bool operator<(const SStoryState& o) const {
    return std::tie(triggers, hidden, location, nextAct) <
           std::tie(o.triggers, o.hidden, o.location, o.nextAct);
  }
};

// Explores an act without playing it. Conditions are evaluated by the real game, while the effects
// of clips are worked out on SStoryState copies. It has to be built after the act has loaded,
// since it takes the positions of the triggers then.
class StoryWalk {
public:
  explicit StoryWalk(CGame& game) : m_game(game) {
    const auto& triggers = CGameState::GetInstance()->GetTriggers();
    for (size_t i = 0; i < triggers.size(); ++i) m_index[triggers[i]->GetId()] = i;
  }

  // The state after the act has loaded and its start location has been entered.
  SStoryState Start(const std::vector<bool>& triggers) {
    SStoryState state;
    state.triggers = triggers;
    for (const auto& location : m_game.GetAct()->GetLocations())
      for (const auto& hotpoint : location->GetHotpoints())
        if (!hotpoint->m_bVisible) state.hidden.insert(vt::fs::ToLowerAscii(hotpoint->GetId()));
    // Comes last because the arrival clip may change both the triggers and the hidden hotpoints.
    // Only the triggers come from the act before; visibility starts from what this act's file
    // says.
    Arrive(state, m_game.GetAct()->GetStartLocation()->GetName());
    return state;
  }

  // Every state one player action away.
  std::vector<SStoryState> Moves(const SStoryState& state) {
    std::vector<SStoryState> next;
    const CLogicLocation* here = m_game.GetAct()->FindLocation(state.location);
    // A location the act does not have leads nowhere: the state simply has no successors.
    if (!here) return next;
    auto follow = [&](const CLogicHotpoint& hotpoint, const CLogicLocation* location) {
      for (const auto& rule : hotpoint.GetHotpointClips()) {
        // A rule for an item is open only while the player holds that item. All other actions can
        // be tried at any time.
        if (rule->m_nAffector == 6 && !Holds(state, rule->GetItemId())) continue;
        for (const CClip* clip : Candidates(state, rule->GetClips())) {
          // The characters pass a null location, so a reference in their rules yields no clip and
          // is skipped, just as EveryNameResolves reports such a reference.
          if (clip->IsReference())
            clip = location ? location->GetClip(clip->GetRefClipId()) : nullptr;
          if (!clip) continue;
          // Each possible clip starts from a copy of the same state, so the outcomes of one rule
          // stay separate branches. Two of them may turn out equal; the caller's set of seen
          // states removes the repeat.
          SStoryState after = state;
          Play(*clip, after);
          next.push_back(std::move(after));
        }
      }
    };
    for (const auto& hotpoint : here->GetHotpoints())
      if (!state.hidden.count(vt::fs::ToLowerAscii(hotpoint->GetId()))) follow(*hotpoint, here);
    follow(*m_game.GetBramselHotpoint(), nullptr);
    follow(*m_game.GetTevoHotpoint(), nullptr);
    for (int i = 0; i < m_game.GetInventory().GetReactions().GetRowCount(); ++i) {
      const CReaction* row = m_game.GetInventory().GetReactions().GetRow(i);
      // The first id must be an item the player holds. The second may be an action word such as
      // OKO, which needs nothing further, or an item, which must then be held too.
      const bool word = CGame::ActionFromWord(row->GetId2()) != 6;
      if (!Holds(state, row->GetId1()) || (!word && !Holds(state, row->GetId2()))) continue;
      if (CClip* clip = m_game.GetInvClip(row->GetClipId())) {
        SStoryState after = state;
        Play(*clip, after);
        next.push_back(std::move(after));
      }
    }
    // Travel by the map needs it open and the target's own trigger set, which Arrive does on each
    // arrival. The current location is left out, and going there uses Arrive, so its entry clip
    // takes part.
    if (!Trigger(state, "hidemap"))
      for (const auto& location : m_game.GetAct()->GetLocations())
        if (location.get() != here && Trigger(state, location->GetName())) {
          SStoryState after = state;
          Arrive(after, location->GetName());
          next.push_back(std::move(after));
        }
    return next;
  }

  bool Holds(const SStoryState& state, const std::string& itemId) const {
    const CItem* item = m_game.GetInventory().GetItem(itemId);
    // An unknown item, or one whose trigger is not in the list, counts as not held, so the search
    // continues and the rule is merely closed.
    return item && m_index.count(item->GetTriggerId()) &&
           state.triggers[m_index.at(item->GetTriggerId())];
  }
  bool Trigger(const SStoryState& state, const std::string& name) const {
    const CTrigger* trigger = CGameState::GetInstance()->FindTrigger(name);
    return trigger && state.triggers[m_index.at(trigger->GetId())];
  }

private:
  void Apply(const SStoryState& state) {
    // Conditions read the game's real triggers, so the state must be copied into them before
    // anything is evaluated. It overwrites what the file declared, and the last state tried stays
    // there afterwards.
    const auto& triggers = CGameState::GetInstance()->GetTriggers();
    for (size_t i = 0; i < triggers.size(); ++i) triggers[i]->SetState(state.triggers[i]);
  }
  void Set(SStoryState& state, const std::string& name, bool value) {
    // A name without a trigger is ignored, which is what makes the "_multivisited" triggers
    // optional.
    if (const CTrigger* trigger = CGameState::GetInstance()->FindTrigger(name))
      state.triggers[m_index.at(trigger->GetId())] = value;
  }

  // The clips a rule could choose: those whose condition holds, else those without one.
  std::vector<const CClip*> Candidates(const SStoryState& state, const CClipList& clips) {
    Apply(state);
    std::vector<const CClip*> held, free;
    for (const auto& clip : clips) {
      // The answer is 1 when the condition holds and -1 when the clip has none; anything else
      // rules the clip out. Answers of 1, -1 and 0 leave only the first clip, while -1 and 0 leave
      // the one without a condition.
      const int condition = m_game.EvaluateClipCondition(*clip);
      if (condition == 1) held.push_back(clip.get());
      if (condition == -1) free.push_back(clip.get());
    }
    return held.empty() ? free : held;
  }

  void Arrive(SStoryState& state, const std::string& name) {
    state.location = name;
    // The arrival rows are judged on the triggers as they were before this visit is recorded, so a
    // condition on "_visited" can still tell a first arrival from a return.
    Apply(state);
    const CClip* entry = nullptr;
    // The first row that fits the location, holds and has a clip wins, so the order of the rows
    // matters. A row that fits but whose clip is not found lets the search go on.
    for (int i = 0; i < m_game.GetChangeLoc()->GetRowCount() && !entry; ++i) {
      const CChangeLocItem* row = m_game.GetChangeLoc()->GetRow(i);
      CConstraint* condition = m_game.GetConstraint(row->GetConstId());
      if (EqualsNoCase(row->GetName(), name) && condition && condition->Evaluate())
        entry = m_game.GetLocClip(row->GetClipId());
    }
    if (entry && entry->IsReference()) {
      const CLogicLocation* location = m_game.GetAct()->FindLocation(name);
      entry = location ? location->GetClip(entry->GetRefClipId()) : nullptr;
    }
    // Read before it is changed: the first arrival sets the "_visited" trigger, and each later one
    // sets "_multivisited" instead.
    const bool visited = Trigger(state, name + "_visited");
    Set(state, name + (visited ? "_multivisited" : "_visited"), true);
    Set(state, name, true);
    // Played last, so its trigger changes have the final word over those made above. An entry clip
    // that changes location comes back into Arrive, so such clips must not send the player round
    // in an endless circle.
    if (entry) Play(*entry, state);
  }

  void Play(const CClip& clip, SStoryState& state) {
    // Once an act is finished nothing more may change the state. The test also stops an outer clip
    // whose change of location led to an entry clip that finished the act.
    for (int i = 0; i < clip.GetElementCount() && state.nextAct.empty(); ++i) {
      const CClipElement* element = clip.GetElement(i);
      const std::string kind = element ? element->GetKindName() : "";
      if (kind == "SetTrigger") {
        const auto* set = static_cast<const CActionSetTrigger*>(element);
        // An id without a trigger changes nothing here; EveryNameResolves is where it is reported.
        if (m_index.count(set->GetTriggerId()))
          state.triggers[m_index.at(set->GetTriggerId())] = set->GetState();
      } else if (kind == "SetVisible") {
        const auto* set = static_cast<const CActionSetVisible*>(element);
        // Whether a character is shown does not limit what the player can do in this model, so it
        // is left out and adds no extra states.
        if (IsCharacter(set->GetTarget())) continue;
        const std::string id = vt::fs::ToLowerAscii(set->GetTarget());
        if (set->GetVisible())
          state.hidden.erase(id);
        else
          state.hidden.insert(id);
      } else if (kind == "ChangeLocation") {
        // The remaining elements of the clip are applied after the arrival and its entry clip, in
        // the new location.
        Arrive(state, static_cast<const CActionChangeLocation*>(element)->GetTarget());
      } else if (kind == "FinishAct") {
        state.nextAct =
            vt::fs::NormalizePath(static_cast<const CActionFinishAct*>(element)->GetGameFile());
      }
    }
  }

  CGame& m_game;
  std::map<int, size_t> m_index; // trigger id -> place in the list
};

// Searches each act for all states the player can reach, starting from every set of triggers with
// which the act before could end. It succeeds once a state in Koniec has "endgame" set, and it
// notes on the way which items were held.
TEST_F(DemoGame, ThePlayerCanPlayTheStoryToItsEnd) {
  std::set<std::string> everHeld, allItems;
  std::vector<std::vector<bool>> starts;
  std::string act = "prolog.xml";
  bool ended = false;
  int acts = 0;
  while (!act.empty() && !ended) {
    ++acts;
    // A bound on the chain: acts that lead back to each other would otherwise never end this loop.
    ASSERT_LE(acts, 4) << "too many acts";
    Fresh();
    ASSERT_TRUE(Load(act)) << act;
    StoryWalk walk(*game);
    if (starts.empty()) {
      // The prologue starts from the states its file declares. They have to be read before
      // walk.Start, which writes its own states into the same triggers.
      std::vector<bool> initial;
      for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
        initial.push_back(trigger->GetState());
      starts.push_back(initial);
    }
    // The states pass from act to act by position, so the lists must be equally long. That the
    // names and order agree as well is checked in TheActsLeadFromThePrologueToTheEndOfTheGame.
    ASSERT_EQ(starts.front().size(), CGameState::GetInstance()->GetTriggers().size())
        << act << " declares other triggers than the act before";
    for (const auto& item : game->GetInventory().GetItems()) allItems.insert(item->GetId());
    std::set<SStoryState> seen;
    std::vector<SStoryState> queue;
    for (const auto& triggers : starts) queue.push_back(walk.Start(triggers));
    std::set<std::vector<bool>> finished;
    std::string nextAct;
    while (!queue.empty() && !ended) {
      // Taking from the back makes this a depth-first search. It stops at the first winning state,
      // so everHeld covers the states taken out up to then.
      SStoryState state = std::move(queue.back());
      queue.pop_back();
      // A state reached before is dropped here. This is what ends the search, since walking to and
      // fro between two locations soon gives the same states again.
      if (!seen.insert(state).second) continue;
      ASSERT_LT(seen.size(), 200000u) << "the story has too many states to search";
      for (const auto& item : game->GetInventory().GetItems())
        if (walk.Holds(state, item->GetId())) everHeld.insert(item->GetId());
      if (!state.nextAct.empty()) {
        // Only the triggers are kept, because visibility and location start afresh in the next
        // act. Ways to finish that differ just in those merge into one start, which keeps the next
        // search small.
        finished.insert(state.triggers);
        nextAct = state.nextAct;
        continue;
      }
      if (EqualsNoCase(state.location, "Koniec") && walk.Trigger(state, "endgame")) ended = true;
      for (auto& next : walk.Moves(state)) queue.push_back(std::move(next));
    }
    if (ended) break;
    ASSERT_FALSE(finished.empty()) << act << " can be neither finished nor won";
    // Every distinct set of triggers the act could end with becomes a start of its own, so the
    // next act is tried after each way of playing this one.
    starts.assign(finished.begin(), finished.end());
    act = nextAct;
  }
  EXPECT_TRUE(ended) << "no way leads to Koniec with \"endgame\" set";
  // The sets are compared over all acts searched, so an item that a later act lists but the player
  // picked up earlier is counted as held.
  EXPECT_EQ(everHeld, allItems) << "every item can be picked up";
}

} // namespace
