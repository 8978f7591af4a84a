#pragma once
// The clip actions, one row each: the keyword a "ClipAction" names it by, the kind's name,
// the parameters its constructor takes, the factory that builds it, each parameter with the
// rule it must scan by and the fields of the model dump it gives, and the one that names a
// file of the data. Each parameter is declared here once: the dispatch (ClipActions.cpp), the
// data checks (ClipActionCheck.cpp), vtcheck, the debug dialog (which builds the action by its
// factory, taking each declared parameter from one of its inputs) and the tests of the model
// dump and of the authors' table of actions read this table; the model dump and the reference
// check ask the action's class. Adding an action is seven edits in seven files, each of which
// breaks the build or a test when missed: its kind below, its row (ClipActionsTable.cpp), its
// class (ClipActions.h), its constructor (ClipActions.cpp), its Play (ClipActionsPlay.cpp),
// the dialog's input for each of its parameters (editor/DebugElement.cpp) and its row of the
// debug dialog (editor/DebugActions.cpp); then four more, each of which a test asks for: its
// line in the authors' table of actions (data/demo/README.md, its parameters named as
// declared here), and in tests its stored names (clip_action_names_test.cpp), what it names
// (clip_reading_test.cpp) and its Play case (runner_actions_test.cpp). docs/architecture.md
// says how each one fails.
//
// How a name chooses its row; stored games rely on it, keep it as it is:
// 1. The first search goes through the rows in table order and stops at the first keyword the
//    name holds anywhere in it, exactly and case-sensitively ("setposition" holds "setpos").
// 2. A row whose second-search place is kOwnRow builds its own action. Otherwise the second
//    search decides among the rows of the same parameter shape that take part in it: the one
//    whose keyword the name holds and whose place comes first builds the action. So a name
//    holding "showpicture" and "setpos" is found as "showpicture" and built as "setpos".
// So no keyword may hold another: one holding an earlier row's keyword could never be found
// first, and a name with one holding a later row's would count as naming two. The table
// refuses to compile with such a keyword (and a test shows each keyword alone builds its own
// row). The names stored games hold, and the kind each builds, are written out in
// tests/logic/model/clip_action_names_test.cpp: a table reordered fails there.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/FunctionRef.h"

class CClipAction;
struct SClipActionTexts;

// The kinds, in the order of the first search.
enum class EClipAction : uint8_t {
  TurnTo,
  GoTo,
  PlaySound,
  FinishAct,
  OpenMap,
  ChangeLocation,
  Fade,
  StorePos,
  SetTechMap,
  SetCounter,
  SetVisible,
  SetTrigger,
  SetIdleAnimation,
  PlayNonBlockedAnimation,
  SetHotpointDepth,
  ShowPicture,
  SetPos,
  Count
};
inline constexpr size_t kClipActionCount = size_t(EClipAction::Count);

// What a row's factory is given, besides the element's "actionID" and "name".
enum class EActionParams : uint8_t {
  None,     // nothing
  Whole,    // "params" as it is
  NameTail, // the name's word after its last blank ("params" is not read)
  Parts,    // "params" split at its commas into p1, p2, p3 (SplitParams)
  Sound,    // the sound ("wave", else "sfx") and "text"
};

// One of the texts a factory is given.
enum class EParamText : uint8_t { Whole, P1, P2, P3, Sound };

// The texts of one element prepared for its row's parameter shape.
struct SActionArgs {
  const SClipActionTexts& texts;
  std::string whole; // Whole: "params"; NameTail: the name's last word
  std::string p1, p2, p3;
  std::string sound;
  const std::string& Text(EParamText which) const;
  std::string& Text(EParamText which) {
    return const_cast<std::string&>(std::as_const(*this).Text(which));
  }
};
SActionArgs PrepareActionArgs(const SClipActionTexts& texts, EActionParams shape);

// One parameter of an action, declared once on its row: what it is (the warnings' and the
// authors' table's name for it), which text gives it, the rule it must scan by (IsAnyText for a
// text taken as it is: a name), and the fields of the model dump it gives, as the action's
// DumpFields writes them ("x y"; "*" for a word written alone, such as "true"). A parameter is
// declared with its rule or not at all: the rule is never null.
struct SActionParam {
  const char* what = nullptr; // null: no more parameters
  EParamText text = EParamText::Whole;
  bool (*ok)(std::string_view) = nullptr;
  const char* dumped = "";

  constexpr SActionParam() = default;
  constexpr SActionParam(const char* what_, EParamText text_, bool (&ok_)(std::string_view),
                         const char* dumped_)
      : what(what_), text(text_), ok(&ok_), dumped(dumped_) {}
};

// What a file parameter names, and so where the game reads it from and how vtcheck looks it
// up: the one source of that (no check compares the words of `what`).
enum class EFileKind : uint8_t {
  None,          // the action names no file
  Sound,         // a sound of "Sounds/Fx" or "Sounds/Talks"
  GameFile,      // a game file of the data folder (the next act's)
  Location,      // a location of the act ("locations/<act>/<name>/<name>.xml")
  LocationMap,   // a logic map picture of the location's folder
  StaticPicture, // a picture of the data folder's "static" folder
};

// A parameter that names a file of the data, which must stay inside its folder.
struct SFileParam {
  const char* what = nullptr; // null: the action names no file
  EParamText text = EParamText::Whole;
  EFileKind kind = EFileKind::None;
};

// A file an action's texts name: its kind, what the messages call it, and the name.
struct SActionFile {
  EFileKind kind;
  const char* what;
  std::string name;
};

// Never null: a row without its factory does not compile.
using MakeClipAction = CFunctionRef<std::unique_ptr<CClipAction>(const SActionArgs& args)>;

inline constexpr uint8_t kOwnRow = 0xFF; // takes no part in the second search

struct SClipActionRow {
  EClipAction kind;
  const char* keyword;
  const char* kindName; // for the model dump and logs (CClipAction::GetKindName)
  EActionParams params;
  uint8_t secondSearch; // place among the rows of its shape, or kOwnRow
  MakeClipAction make;
  std::array<SActionParam, 3> parameters; // in the order DumpFields writes their fields
  SFileParam file;
};

const SClipActionRow& ClipActionRow(EClipAction kind);
std::span<const SClipActionRow> ClipActionRows();

// What the dispatch makes of a name.
struct SClipActionMatch {
  const SClipActionRow* first = nullptr; // the first keyword found; null when none
  const SClipActionRow* row = nullptr;   // the row that builds the action
  int count = 0;                         // how many keywords the name holds
};
SClipActionMatch MatchClipAction(std::string_view name);

// The files of the data the action of these texts reads, by what they name ("sound",
// "picture", ...); empty for an action that names none. The texts' name chooses the action.
std::vector<std::pair<const char*, std::string>> ActionFileNames(const SClipActionTexts& texts);
std::vector<std::pair<const char*, std::string>> ActionFileNames(const SClipActionTexts& texts,
                                                                 EClipAction kind);
// The same with each file's kind.
std::vector<SActionFile> ActionFiles(const SClipActionTexts& texts);
