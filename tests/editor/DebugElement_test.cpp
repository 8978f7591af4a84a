// The element "Execute Actions" builds for each of its rows, with empty, one-, two- and
// three-part additional parameters, the parameters list's choice and a chosen hotpoint.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "editor/DebugActions.h"
#include "editor/DebugElement.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/DumpFields.h"
#include "logic/ModelDump.h"

namespace {

// The element's kind, who performs it and the fields its class dumps (and a clip animation's
// definition), as one line.
std::string Describe(const CClipElement& e) {
  CDumpFields fields;
  e.DumpFields(fields);
  std::string d = std::string(e.GetKindName()) + " by '" + e.GetCharacter() + "'" + fields.Get();
  if (auto* a = dynamic_cast<const CClipAnimation*>(&e)) d += " of " + a->GetAnimationId();
  return d;
}

std::string AnimationId(const std::string& name) {
  if (name == "wave") return "ANIM_WAVE";
  return name == "dance" ? "ANIM_DANCE" : "";
}

// The location and the animation an action names.
struct SNamed : IActionReferences {
  std::string location, animation;
  void Trigger(int /*id*/) override {}
  void Location(const std::string& name) override { location = name; }
  void Hotpoint(const std::string& /*id*/) override {}
  void AnimationName(const std::string& name) override { animation = name; }
  void PlayableCharacter(const std::string& /*name*/) override {}
  void Sound(const std::string& /*name*/, bool /*effect*/) override {}
};

} // namespace

// Each row with a typical typed text and the list's choice, the hotpoint "door" chosen: the
// element it builds, all its fields as the model dump writes them.
TEST(DebugElement, EveryRowBuildsItsElement) {
  struct SRow {
    int row;
    const char* text;
    const char* choice;
    const char* built;
  } rows[] = {
      {0, "", "hall", R"(ChangeLocation by '' target="hall")"},
      {1, "15", "true", R"(SetTrigger by '' trigger=15 true)"},
      {1, "15", "false", R"(SetTrigger by '' trigger=15 false)"},
      {2, "", "false", R"(SetVisible by '' target="door" false)"},
      {2, "lamp", "true", R"(SetVisible by '' target="lamp" true)"},
      {3, "bramsel", "", R"(GoTo by 'Bramsel' target="tevoa" x=0 y=0)"},
      {4, "tevo", "", R"(GoTo by 'Tevo' target="bramsely" x=0 y=0)"},
      {5, "tevo,500,400", "", R"(GoTo by 'tevo' target="500,400" x=500 y=400 point)"},
      {6, "bramsel", "", R"(TurnTo by 'Bramsel' target="tevoa" x=0 y=0)"},
      {7, "tevo", "", R"(TurnTo by 'Tevo' target="bramsely" x=0 y=0)"},
      {8, "tevo,A", "", R"(TurnTo by 'tevo' target="A" x=0 y=0)"},
      {9, "", "in", R"(Fade by '' in=1)"},
      {10, "", "", R"(OpenMap by '')"},
      // The sound is an effect, as a clip's "sfx" would name it (the row is "Play sfx").
      {11, "alert", "", R"(PlaySound by '' sound="alert" effect text="")"},
      {12, "5,OKO", "", R"(SetCounter by '' hotpoint="door" action=4 item="" value=5)"},
      {12, "7,key", "", R"(SetCounter by '' hotpoint="door" action=6 item="KEY" value=7)"},
      {13, "prolog.xml", "", R"(FinishAct by '' file="prolog.xml")"},
      {14, "", "wave", R"(SetIdleAnimation by '' hotpoint="door" animation="wave")"},
      {15, "tevo", "", R"(GoTo by 'Tevo' target="hp" x=0 y=0)"},
      {16, "tevo", "wave", R"(PlayNonBlockedAnimation by 'tevo' first="door" animation="wave")"},
      {17, "5", "", R"(SetHotpointDepth by '' hotpoint="door" depth=5)"},
      {18, "", "", R"(StorePos by '' store)"},
      {18, "x", "", R"(StorePos by '' restore)"},
      {19, "tevo", "wave", R"(ClipAnimation by 'tevo' voice="" text="" sfx="" of ANIM_WAVE)"},
      {20, "tevo,500,400", "", R"(SetPos by '' character="tevo" x=500 y=400)"},
      {21, "10_minut.png,0,5", "",
       R"(ShowPicture by '' file="10_minut.png" picturedelay=0 seconds=5)"},
      {21, "end.png,1.5,2", "", R"(ShowPicture by '' file="end.png" picturedelay=1.5 seconds=2)"},
      {22, "tevo,50,50", "", R"(TurnTo by 'tevo' target="50,50" x=50 y=50 point)"},
      {23, "map.png", "", R"(SetTechMap by '' file="map.png")"},
  };
  for (const SRow& r : rows) {
    std::string error;
    const auto element = BuildDebugElement({r.row, r.text, r.choice, "door"}, AnimationId, &error);
    ASSERT_NE(element, nullptr) << DebugAction(r.row).displayName << ": " << error;
    EXPECT_EQ(Describe(*element), r.built) << DebugAction(r.row).displayName;
  }
}

TEST(DebugElement, EveryRowBuildsWithAnyNumberOfParts) {
  for (int row = 0; row < kDebugActionCount; ++row)
    for (const char* text : {"", "a", "a,b", "a,b,c"}) {
      std::string error;
      const auto element = BuildDebugElement({row, text, "wave", "door"}, AnimationId, &error);
      EXPECT_NE(element, nullptr) << DebugAction(row).displayName << " with '" << text
                                  << "': " << error;
    }
}

TEST(DebugElement, AnAnimationWithoutDefinitionBuildsNothingAndSaysSo) {
  std::string error;
  EXPECT_EQ(BuildDebugElement({19, "tevo", "nothing", ""}, AnimationId, &error), nullptr);
  EXPECT_EQ(error, "Animation doesn't exist!");
  EXPECT_EQ(BuildDebugElement({kDebugActionCount, "", "", ""}, AnimationId, &error), nullptr);
  EXPECT_EQ(error, "");
}

// The element a row builds, as the model dump shows it ("" for none).
std::string Built(int row, const char* text, const char* choice, const char* hotpoint) {
  std::string error;
  const auto element = BuildDebugElement({row, text, choice, hotpoint}, AnimationId, &error);
  return element ? DumpClipElement(element.get()) : "";
}

// The two entries of a list of choices the tests choose from.
struct SChoicePair {
  const char* first;
  const char* second;
};
SChoicePair ChoicesOf(EDebugChoices choices) {
  switch (choices) {
  case EDebugChoices::Locations: return {"hall", "yard"};
  case EDebugChoices::InOut: return {"in", "out"};
  case EDebugChoices::TrueFalse: return {"true", "false"};
  case EDebugChoices::Animations: return {"wave", "dance"};
  case EDebugChoices::None: break;
  }
  return {"wave", "in"};
}

// What a row's controls offer is what its element is built from: a field that is only read,
// or a list that cannot be used, changes nothing of the element; and each entry of the
// row's list builds an element of its own.
TEST(DebugElement, RowControlsOfferWhatTheElementIsBuiltFrom) {
  for (int row = 0; row < kDebugActionCount; ++row) {
    const SDebugRowControls c = DebugRowControls(row);
    const std::string name = DebugAction(row).displayName;
    EXPECT_EQ(c.choiceEnabled, c.choices != EDebugChoices::None) << name;
    const SChoicePair choice = ChoicesOf(c.choices);
    for (const char* text : {"", "tevo", "tevo,A", "tevo,500,400"}) {
      const std::string built = Built(row, text, choice.first, "door");
      ASSERT_NE(built, "") << name << " with \"" << text << "\"";
      if (c.readOnly) {
        EXPECT_EQ(Built(row, "lamp,7,8", choice.first, "door"), built) << name;
      }
      if (!c.hotpointEnabled) {
        EXPECT_EQ(Built(row, text, choice.first, "lamp"), built) << name;
      }
      const std::string otherChoice = Built(row, text, choice.second, "door");
      EXPECT_EQ(otherChoice == built, c.choices == EDebugChoices::None)
          << name << " with \"" << text << "\"";
    }
  }
}

// A list of places or of animations builds an element that names the chosen one.
TEST(DebugElement, TheChosenPlaceOrAnimationIsWhatTheElementNames) {
  for (int row = 0; row < kDebugActionCount; ++row) {
    const EDebugChoices choices = DebugRowControls(row).choices;
    if (choices != EDebugChoices::Locations && choices != EDebugChoices::Animations) continue;
    const std::string name = DebugAction(row).displayName;
    std::string error;
    const auto element = BuildDebugElement({row, "tevo", "dance", "door"}, AnimationId, &error);
    ASSERT_NE(element, nullptr) << name;
    if (const auto* animation = dynamic_cast<const CClipAnimation*>(element.get())) {
      EXPECT_EQ(animation->GetAnimationId(), AnimationId("dance")) << name;
      continue;
    }
    const auto* action = dynamic_cast<const CClipAction*>(element.get());
    ASSERT_NE(action, nullptr) << name;
    SNamed named;
    action->NameReferences(named);
    EXPECT_EQ(choices == EDebugChoices::Locations ? named.location : named.animation, "dance")
        << name;
  }
}

// Each row's element carries the keyword of its kind as a clip would, and the dialog offers
// every kind of clip action.
TEST(DebugElement, RowsNameTheirElementByItsKeywordAndOfferEveryKind) {
  std::vector<bool> offered(kClipActionCount, false);
  for (int row = 0; row < kDebugActionCount; ++row) {
    const SDebugAction& action = DebugAction(row);
    if (!action.action) {
      EXPECT_STREQ(action.Keyword(), "Animation") << action.displayName;
      continue;
    }
    offered[size_t(*action.action)] = true;
    std::string error;
    const auto element = BuildDebugElement({row, "a,b,c", "wave", "door"}, AnimationId, &error);
    const auto* built = dynamic_cast<const CClipAction*>(element.get());
    ASSERT_NE(built, nullptr) << action.displayName;
    EXPECT_EQ(built->GetParams(), action.Keyword()) << action.displayName;
    EXPECT_STREQ(built->GetKindName(), ClipActionRow(*action.action).kindName)
        << action.displayName;
  }
  for (size_t kind = 0; kind < kClipActionCount; ++kind)
    EXPECT_TRUE(offered[kind]) << ClipActionRow(EClipAction(kind)).keyword << " is not offered";
}

// Each kind's debug row gives exactly the parameters its row of the clip-action table declares,
// in their order: an input of the dialog for each, none past the last. (A row given a
// parameter more, or left without one, fails here.)
TEST(DebugElement, EachKindsDebugRowGivesExactlyItsRowsParameters) {
  for (const SClipActionRow& row : ClipActionRows()) {
    const SDebugSources sources = DebugSources(row.kind);
    for (size_t p = 0; p < row.parameters.size(); ++p) {
      const char* what = row.parameters[p].what;
      EXPECT_EQ(sources.parameters[p] != EDebugFrom::Nothing, what != nullptr)
          << row.keyword << ": parameter " << p + 1
          << (what ? std::string(" (") + what + ") is taken from no input" : " is not declared");
    }
  }
}

namespace {

// The fields an element's class dumps, by key; the words written alone are gathered as "*".
std::map<std::string, std::string> DumpedFields(const SDebugActionInput& input) {
  std::string error;
  const auto element = BuildDebugElement(input, AnimationId, &error);
  std::map<std::string, std::string> fields;
  if (!element) return fields;
  CDumpFields out;
  element->DumpFields(out);
  const std::string& text = out.Get();
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = std::min(text.find_first_of("= ", i), text.size());
    if (end == text.size() || text[end] == ' ') {
      fields["*"] += " " + text.substr(i, end - i);
      i = end;
      continue;
    }
    const size_t start = end + 1;
    size_t stop = text.find(start < text.size() && text[start] == '"' ? '"' : ' ', start + 1);
    stop = stop == std::string::npos ? text.size() : stop + (text[stop] == '"' ? 1 : 0);
    fields[text.substr(i, end - i)] = text.substr(start, stop - start);
    i = stop;
  }
  return fields;
}

// The row's example of its additional parameters, without the label.
std::string ExampleOf(int row) {
  std::string hint = DebugAction(row).hint;
  const std::string label = "Add. Parameters: ";
  return hint.rfind(label, 0) == 0 ? hint.substr(label.size()) : hint;
}

// The input with only what the given input of the dialog holds changed.
SDebugActionInput Changed(SDebugActionInput input, EDebugFrom from, EDebugChoices choices) {
  auto endOfPart = [&](int part) {
    size_t end = 0;
    for (int p = 0; p < part; ++p) end = std::min(input.text.find(',', end), input.text.size()) + 1;
    return std::min(input.text.find(',', end), input.text.size());
  };
  switch (from) {
  case EDebugFrom::Typed:
  case EDebugFrom::MoveTarget: input.text += "7"; break;
  case EDebugFrom::TypedIfAny: input.text = input.text.empty() ? "x" : ""; break;
  case EDebugFrom::Part1: input.text.insert(endOfPart(0), "7"); break;
  case EDebugFrom::Part2: input.text.insert(endOfPart(1), "7"); break;
  case EDebugFrom::Part3: input.text.insert(endOfPart(2), "7"); break;
  case EDebugFrom::TypedOrHotpoint: // the example types nothing
  case EDebugFrom::Hotpoint: input.hotpointId = "lamp"; break;
  case EDebugFrom::Choice: input.choice = ChoicesOf(choices).second; break;
  case EDebugFrom::Nothing:
  case EDebugFrom::Mover: break;
  }
  return input;
}

} // namespace

// Each parameter a clip action's row declares is taken from the input of the dialog its debug
// row names, and from nothing else: with the row's example typed, changing that input changes
// the fields of the model dump the parameter is declared to give, and no other field.
TEST(DebugElement, EachDeclaredParameterIsTakenFromTheInputItsDebugRowNames) {
  int checked = 0;
  for (int row = 0; row < kDebugActionCount; ++row) {
    const SDebugAction& action = DebugAction(row);
    if (!action.action) continue;
    const SClipActionRow& table = ClipActionRow(*action.action);
    const EDebugChoices choices = DebugRowControls(row).choices;
    const SDebugActionInput example{row, ExampleOf(row), ChoicesOf(choices).first, "door"};
    const auto before = DumpedFields(example);
    ASSERT_FALSE(before.empty() && table.parameters[0].what) << action.displayName;
    for (size_t p = 0; p < table.parameters.size(); ++p) {
      const SActionParam& parameter = table.parameters[p];
      const EDebugFrom from = DebugSources(*action.action).parameters[p];
      if (!parameter.what) continue;
      // A walk's or turn's target that the row fixes is taken from no input.
      if (from == EDebugFrom::MoveTarget && DebugMoveParts(action.move) == 1) continue;
      SCOPED_TRACE(std::string(action.displayName) + ": the " + parameter.what);
      const auto after = DumpedFields(Changed(example, from, choices));
      std::set<std::string> own;
      std::istringstream dumped(parameter.dumped);
      for (std::string key; dumped >> key;) own.insert(key);
      std::set<std::string> keys;
      for (const auto& fields : {before, after})
        for (const auto& [key, value] : fields) keys.insert(key);
      bool changed = false;
      for (const std::string& key : keys) {
        const auto was = before.find(key), is = after.find(key);
        const bool same = (was == before.end()) == (is == after.end()) &&
                          (was == before.end() || was->second == is->second);
        if (own.count(key))
          changed = changed || !same;
        else
          EXPECT_TRUE(same) << "its input changed the field " << key;
      }
      EXPECT_TRUE(changed) << "its input changed none of the fields \"" << parameter.dumped << "\"";
      ++checked;
    }
  }
  EXPECT_GT(checked, int(kClipActionCount));
}
