// The names of clip actions as stored games write them, and the kind each builds, written out
// here and not worked out: a change of the keyword search (rows reordered, a keyword changed,
// a place of the second search moved) that would build another kind from a stored game's name
// fails here. Each keyword alone, every two keywords in one name, and names with other text
// around, inside or instead of a keyword.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "logic/ClipActions.h"
#include "logic/ClipActionsTable.h"
#include "logic/ClipText.h"

namespace {

// Holds a table of clip action names with the results each must give, and checks the code that
// turns a name into an action against it. The first test runs each row through two paths, the
// keyword search alone and the full creation of an action, and compares both with the texts
// written in the row. The second test goes the other way, from the rows of the action table back
// to the kinds listed here, so that a kind without a sample name is noticed. The two share only
// the constant table, so they can run in either order.
struct SStoredName {
  // Passed on exactly as written, since spacing and case decide the outcome: "set visible" builds
  // SetVisible, but "set  visible" with two blanks finds nothing, and "playsound" finds its
  // keyword while "PlaySound" does not. A keyword needs no word boundary either: "setposition"
  // still counts as "setpos", and "fadein" as "fade".
  const char* name;
  // Where a name holds several keywords, their rank decides and not their place in the text:
  // "zakoncz akt obrot do" expects "obrot do", although that stands second.
  const char* firstKeyword; // the keyword the first search finds; "" none
  // Kept apart from the first keyword because the two can disagree. "fade zmiana lokacji" is found
  // as "zmiana lokacji" but builds Fade, and "set visible setpos" is found as "set visible" but
  // builds SetPos. The later keyword does not win everywhere: "setcounter settrigger setpos" stays
  // SetCounter. When adding a row, work out both columns separately instead of copying one from
  // the other.
  const char* kind;         // the kind built; "" no action
};

// clang-format off
const SStoredName kStoredNames[] = {
{"obrot do", "obrot do", "TurnTo"},
      {"podejsc do", "podejsc do", "GoTo"},
      {"playsound", "playsound", "PlaySound"},
      {"zakoncz akt", "zakoncz akt", "FinishAct"},
      {"otworz mape", "otworz mape", "OpenMap"},
      {"zmiana lokacji", "zmiana lokacji", "ChangeLocation"},
      {"fade", "fade", "Fade"},
      {"storepos", "storepos", "StorePos"},
      {"settechmap", "settechmap", "SetTechMap"},
      {"setcounter", "setcounter", "SetCounter"},
      {"set visible", "set visible", "SetVisible"},
      {"settrigger", "settrigger", "SetTrigger"},
      {"setcurrentidleanimation", "setcurrentidleanimation", "SetIdleAnimation"},
      {"playnoneblokedanimation", "playnoneblokedanimation", "PlayNonBlockedAnimation"},
      {"sethotpointdepth", "sethotpointdepth", "SetHotpointDepth"},
      {"showpicture", "showpicture", "ShowPicture"},
      {"setpos", "setpos", "SetPos"},
      {"podejsc do obrot do", "obrot do", "TurnTo"},
      {"obrot do playsound", "obrot do", "TurnTo"},
      {"zakoncz akt obrot do", "obrot do", "TurnTo"},
      {"obrot do otworz mape", "obrot do", "TurnTo"},
      {"zmiana lokacji obrot do", "obrot do", "TurnTo"},
      {"obrot do fade", "obrot do", "TurnTo"},
      {"storepos obrot do", "obrot do", "TurnTo"},
      {"obrot do settechmap", "obrot do", "TurnTo"},
      {"setcounter obrot do", "obrot do", "TurnTo"},
      {"obrot do set visible", "obrot do", "TurnTo"},
      {"settrigger obrot do", "obrot do", "TurnTo"},
      {"obrot do setcurrentidleanimation", "obrot do", "TurnTo"},
      {"playnoneblokedanimation obrot do", "obrot do", "TurnTo"},
      {"obrot do sethotpointdepth", "obrot do", "TurnTo"},
      {"showpicture obrot do", "obrot do", "TurnTo"},
      {"obrot do setpos", "obrot do", "TurnTo"},
      {"playsound podejsc do", "podejsc do", "GoTo"},
      {"podejsc do zakoncz akt", "podejsc do", "GoTo"},
      {"otworz mape podejsc do", "podejsc do", "GoTo"},
      {"podejsc do zmiana lokacji", "podejsc do", "GoTo"},
      {"fade podejsc do", "podejsc do", "GoTo"},
      {"podejsc do storepos", "podejsc do", "GoTo"},
      {"settechmap podejsc do", "podejsc do", "GoTo"},
      {"podejsc do setcounter", "podejsc do", "GoTo"},
      {"set visible podejsc do", "podejsc do", "GoTo"},
      {"podejsc do settrigger", "podejsc do", "GoTo"},
      {"setcurrentidleanimation podejsc do", "podejsc do", "GoTo"},
      {"podejsc do playnoneblokedanimation", "podejsc do", "GoTo"},
      {"sethotpointdepth podejsc do", "podejsc do", "GoTo"},
      {"podejsc do showpicture", "podejsc do", "GoTo"},
      {"setpos podejsc do", "podejsc do", "GoTo"},
      {"zakoncz akt playsound", "playsound", "PlaySound"},
      {"playsound otworz mape", "playsound", "PlaySound"},
      {"zmiana lokacji playsound", "playsound", "PlaySound"},
      {"playsound fade", "playsound", "PlaySound"},
      {"storepos playsound", "playsound", "PlaySound"},
      {"playsound settechmap", "playsound", "PlaySound"},
      {"setcounter playsound", "playsound", "PlaySound"},
      {"playsound set visible", "playsound", "PlaySound"},
      {"settrigger playsound", "playsound", "PlaySound"},
      {"playsound setcurrentidleanimation", "playsound", "PlaySound"},
      {"playnoneblokedanimation playsound", "playsound", "PlaySound"},
      {"playsound sethotpointdepth", "playsound", "PlaySound"},
      {"showpicture playsound", "playsound", "PlaySound"},
      {"playsound setpos", "playsound", "PlaySound"},
      {"otworz mape zakoncz akt", "zakoncz akt", "FinishAct"},
      {"zakoncz akt zmiana lokacji", "zakoncz akt", "FinishAct"},
      {"fade zakoncz akt", "zakoncz akt", "FinishAct"},
      {"zakoncz akt storepos", "zakoncz akt", "FinishAct"},
      {"settechmap zakoncz akt", "zakoncz akt", "FinishAct"},
      {"zakoncz akt setcounter", "zakoncz akt", "FinishAct"},
      {"set visible zakoncz akt", "zakoncz akt", "FinishAct"},
      {"zakoncz akt settrigger", "zakoncz akt", "FinishAct"},
      {"setcurrentidleanimation zakoncz akt", "zakoncz akt", "FinishAct"},
      {"zakoncz akt playnoneblokedanimation", "zakoncz akt", "FinishAct"},
      {"sethotpointdepth zakoncz akt", "zakoncz akt", "FinishAct"},
      {"zakoncz akt showpicture", "zakoncz akt", "FinishAct"},
      {"setpos zakoncz akt", "zakoncz akt", "FinishAct"},
      {"zmiana lokacji otworz mape", "otworz mape", "OpenMap"},
      {"otworz mape fade", "otworz mape", "OpenMap"},
      {"storepos otworz mape", "otworz mape", "OpenMap"},
      {"otworz mape settechmap", "otworz mape", "OpenMap"},
      {"setcounter otworz mape", "otworz mape", "OpenMap"},
      {"otworz mape set visible", "otworz mape", "OpenMap"},
      {"settrigger otworz mape", "otworz mape", "OpenMap"},
      {"otworz mape setcurrentidleanimation", "otworz mape", "OpenMap"},
      {"playnoneblokedanimation otworz mape", "otworz mape", "OpenMap"},
      {"otworz mape sethotpointdepth", "otworz mape", "OpenMap"},
      {"showpicture otworz mape", "otworz mape", "OpenMap"},
      {"otworz mape setpos", "otworz mape", "OpenMap"},
      {"fade zmiana lokacji", "zmiana lokacji", "Fade"},
      {"zmiana lokacji storepos", "zmiana lokacji", "StorePos"},
      {"settechmap zmiana lokacji", "zmiana lokacji", "SetTechMap"},
      {"zmiana lokacji setcounter", "zmiana lokacji", "ChangeLocation"},
      {"set visible zmiana lokacji", "zmiana lokacji", "ChangeLocation"},
      {"zmiana lokacji settrigger", "zmiana lokacji", "ChangeLocation"},
      {"setcurrentidleanimation zmiana lokacji", "zmiana lokacji", "ChangeLocation"},
      {"zmiana lokacji playnoneblokedanimation", "zmiana lokacji", "ChangeLocation"},
      {"sethotpointdepth zmiana lokacji", "zmiana lokacji", "ChangeLocation"},
      {"zmiana lokacji showpicture", "zmiana lokacji", "ChangeLocation"},
      {"setpos zmiana lokacji", "zmiana lokacji", "ChangeLocation"},
      {"storepos fade", "fade", "Fade"},
      {"fade settechmap", "fade", "Fade"},
      {"setcounter fade", "fade", "Fade"},
      {"fade set visible", "fade", "Fade"},
      {"settrigger fade", "fade", "Fade"},
      {"fade setcurrentidleanimation", "fade", "Fade"},
      {"playnoneblokedanimation fade", "fade", "Fade"},
      {"fade sethotpointdepth", "fade", "Fade"},
      {"showpicture fade", "fade", "Fade"},
      {"fade setpos", "fade", "Fade"},
      {"settechmap storepos", "storepos", "SetTechMap"},
      {"storepos setcounter", "storepos", "StorePos"},
      {"set visible storepos", "storepos", "StorePos"},
      {"storepos settrigger", "storepos", "StorePos"},
      {"setcurrentidleanimation storepos", "storepos", "StorePos"},
      {"storepos playnoneblokedanimation", "storepos", "StorePos"},
      {"sethotpointdepth storepos", "storepos", "StorePos"},
      {"storepos showpicture", "storepos", "StorePos"},
      {"setpos storepos", "storepos", "StorePos"},
      {"setcounter settechmap", "settechmap", "SetTechMap"},
      {"settechmap set visible", "settechmap", "SetTechMap"},
      {"settrigger settechmap", "settechmap", "SetTechMap"},
      {"settechmap setcurrentidleanimation", "settechmap", "SetTechMap"},
      {"playnoneblokedanimation settechmap", "settechmap", "SetTechMap"},
      {"settechmap sethotpointdepth", "settechmap", "SetTechMap"},
      {"showpicture settechmap", "settechmap", "SetTechMap"},
      {"settechmap setpos", "settechmap", "SetTechMap"},
      {"set visible setcounter", "setcounter", "SetCounter"},
      {"setcounter settrigger", "setcounter", "SetCounter"},
      {"setcurrentidleanimation setcounter", "setcounter", "SetCounter"},
      {"setcounter playnoneblokedanimation", "setcounter", "SetCounter"},
      {"sethotpointdepth setcounter", "setcounter", "SetCounter"},
      {"setcounter showpicture", "setcounter", "SetCounter"},
      {"setpos setcounter", "setcounter", "SetCounter"},
      {"settrigger set visible", "set visible", "SetVisible"},
      {"set visible setcurrentidleanimation", "set visible", "SetVisible"},
      {"playnoneblokedanimation set visible", "set visible", "SetVisible"},
      {"set visible sethotpointdepth", "set visible", "SetVisible"},
      {"showpicture set visible", "set visible", "SetVisible"},
      {"set visible setpos", "set visible", "SetPos"},
      {"setcurrentidleanimation settrigger", "settrigger", "SetIdleAnimation"},
      {"settrigger playnoneblokedanimation", "settrigger", "PlayNonBlockedAnimation"},
      {"sethotpointdepth settrigger", "settrigger", "SetHotpointDepth"},
      {"settrigger showpicture", "settrigger", "ShowPicture"},
      {"setpos settrigger", "settrigger", "SetPos"},
      {"playnoneblokedanimation setcurrentidleanimation", "setcurrentidleanimation", "SetIdleAnimation"},
      {"setcurrentidleanimation sethotpointdepth", "setcurrentidleanimation", "SetIdleAnimation"},
      {"showpicture setcurrentidleanimation", "setcurrentidleanimation", "SetIdleAnimation"},
      {"setcurrentidleanimation setpos", "setcurrentidleanimation", "SetPos"},
      {"sethotpointdepth playnoneblokedanimation", "playnoneblokedanimation", "PlayNonBlockedAnimation"},
      {"playnoneblokedanimation showpicture", "playnoneblokedanimation", "PlayNonBlockedAnimation"},
      {"setpos playnoneblokedanimation", "playnoneblokedanimation", "SetPos"},
      {"showpicture sethotpointdepth", "sethotpointdepth", "SetHotpointDepth"},
      {"sethotpointdepth setpos", "sethotpointdepth", "SetPos"},
      {"setpos showpicture", "showpicture", "SetPos"},
      {"xx settrigger yy", "settrigger", "SetTrigger"},
      {"setposition", "setpos", "SetPos"},
      {"fadein", "fade", "Fade"},
      {"  zmiana lokacji hall  ", "zmiana lokacji", "ChangeLocation"},
      {"obrot dosetpos", "obrot do", "TurnTo"},
      {"podejsc do 120,340", "podejsc do", "GoTo"},
      {"showpicturesetpos", "showpicture", "SetPos"},
      {"PlaySound", "", ""},
      {"Fade", "", ""},
      {"", "", ""},
      {"dance", "", ""},
      {"set  visible", "", ""},
      {"zakoncz akt fade otworz mape", "zakoncz akt", "FinishAct"},
      {"setcounter settrigger setpos", "setcounter", "SetCounter"},
};
// clang-format on

} // namespace

// Checks the keyword and the built kind separately, so a failure shows which stage moved. If only
// the kind differs, the first search still gives its old answer and the change lies further on, in
// how the action is chosen.
TEST(ClipActionNames, EachStoredNameBuildsItsKind) {
  for (const SStoredName& stored : kStoredNames) {
    // All rows go through the same checks, so a failure's line number alone would not tell which
    // name broke. The trace adds the name to each failure message until the end of this pass of
    // the loop.
    SCOPED_TRACE(stored.name);
    // Runs for the rows without an action too, where the expected keyword is the empty text. A
    // mismatch is recorded and the row goes on, so the kind is still checked after it.
    EXPECT_EQ(FindActionKeyword(stored.name), stored.firstKeyword);
    // The texts are filled by position, so their order matters: the first must come back from
    // GetId and the second, the stored name, from GetParams. The other four are fixed fillers
    // which no check below reads back. A field inserted ahead of these in the struct would shift
    // them without changing this line.
    SClipActionTexts texts{"ID", stored.name, "a,1,2", "s", "w", "said"};
    const auto action = CreateClipAction(texts);
    // Looks at the first character because comparing the pointer itself with "" would compare
    // addresses and not text. Every row must therefore give a kind, if only an empty one; a null
    // pointer here would be read through.
    if (stored.kind[0] == '\0') {
      // Five rows come here: "PlaySound", "Fade", the empty name, "dance" and "set  visible". An
      // unknown name must give a null action, not some default kind.
      EXPECT_EQ(action, nullptr);
      // Without this the row would run into the assertion below, which demands an action, and the
      // test would end there.
      continue;
    }
    // An assertion and not an expectation, since the lines below dereference the action. On
    // failure it leaves the whole test function, so the rows after this one go unchecked in that
    // run.
    ASSERT_NE(action, nullptr);
    // Compares the characters of the two C strings; a plain equality check would compare their
    // addresses, which may differ for equal texts.
    EXPECT_STREQ(action->GetKindName(), stored.kind);
    EXPECT_EQ(action->GetId(), "ID");
    // The whole name has to survive, not only the part around the keyword: "podejsc do 120,340"
    // keeps its numbers and "  zmiana lokacji hall  " its outer blanks.
    EXPECT_EQ(action->GetParams(), stored.name);
  }
}

// A kind added to the table is named here too: a new keyword takes part in the names above.
TEST(ClipActionNames, EveryKindIsBuiltByAStoredName) {
  // Holds strings and not the table's pointers, so that lookups go by text and the many rows of
  // one kind fall together into a single entry.
  std::set<std::string> built;
  // Collects the kinds as the rows state them and builds nothing; that the names really give these
  // kinds is proved by the test above. Rows without an action add one empty entry.
  for (const SStoredName& stored : kStoredNames) built.insert(stored.kind);
  // A missing kind is recorded without stopping the loop, so one run lists all kinds that still
  // need a name. To satisfy it, add a row whose kind equals the new row's kindName, letter for
  // letter.
  for (const SClipActionRow& row : ClipActionRows())
    EXPECT_TRUE(built.count(row.kindName)) << row.kindName << " is built by no stored name";
}
