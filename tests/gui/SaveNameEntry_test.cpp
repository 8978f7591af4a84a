// Typing a slot name from held keys: the key table, the timing of repeats, the caret, the
// limits, and the Polish and Cyrillic letters landing in the name as UTF-8.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "gui/SaveNameEntry.h"
#include "platform/input/KeyCodes.h"

using namespace vt::input;
using vt::font::ECodePage;

namespace {

struct SKeys {
  uint8_t bytes[256] = {};
  SKeys(std::initializer_list<uint8_t> held = {}) {
    for (uint8_t key : held) bytes[key] = kDownBit;
  }
};

std::string Utf8(char32_t c) {
  std::string out;
  vt::font::AppendUtf8(out, c);
  return out;
}

struct KeyRow {
  std::initializer_list<uint8_t> keys;
  ECodePage page;
  char32_t expected;
};

TEST(KeyToChar, Table) {
  const KeyRow rows[] = {
      {{DIK_A}, ECodePage::Windows1250, U'A'},
      {{DIK_A, DIK_LSHIFT}, ECodePage::Windows1250, U'A'}, // capitals either way
      {{DIK_1, DIK_A}, ECodePage::Windows1250, U'1'},      // digits come first
      {{DIK_Z, DIK_B}, ECodePage::Windows1250, U'B'},      // then alphabetical
      {{DIK_RMENU, DIK_S}, ECodePage::Windows1250, U'Ś'},
      {{DIK_RMENU, DIK_X}, ECodePage::Windows1250, U'Ź'},
      {{DIK_RMENU, DIK_Z}, ECodePage::Windows1250, U'Ż'},
      {{DIK_RMENU, DIK_L}, ECodePage::Windows1250, U'Ł'},
      {{DIK_RMENU, DIK_B}, ECodePage::Windows1250, 0}, // no Polish letter there
      {{DIK_RMENU, DIK_Q}, ECodePage::Windows1251, U'Й'},
      {{DIK_RMENU, DIK_F}, ECodePage::Windows1251, U'А'},
      {{DIK_RMENU, DIK_PERIOD}, ECodePage::Windows1251, U'Ю'},
      {{DIK_RMENU, DIK_GRAVE}, ECodePage::Windows1251, U'Ё'},
      {{DIK_LSHIFT, DIK_1}, ECodePage::Windows1250, U'!'},
      {{DIK_RSHIFT, DIK_0}, ECodePage::Windows1250, U')'},
      {{DIK_LSHIFT, DIK_APOSTROPHE}, ECodePage::Windows1250, U'\''}, // no shifted form
      {{DIK_SLASH}, ECodePage::Windows1250, 0},                      // only with Shift
      {{DIK_LSHIFT, DIK_SLASH}, ECodePage::Windows1250, U'?'},
      {{DIK_LSHIFT, DIK_BACKSLASH}, ECodePage::Windows1250, U'|'},
      {{DIK_SPACE}, ECodePage::Windows1250, U' '},
      {{DIK_LSHIFT, DIK_MINUS}, ECodePage::Windows1250, U'_'},
      {{}, ECodePage::Windows1250, 0},
      {{DIK_F1, DIK_UP}, ECodePage::Windows1250, 0},
  };
  for (const KeyRow& row : rows) {
    SKeys keys(row.keys);
    EXPECT_EQ(KeyToChar(keys.bytes, row.page), row.expected)
        << "expected " << Utf8(row.expected) << " got " << Utf8(KeyToChar(keys.bytes, row.page));
  }
}

TEST(NameText, CountsAndCutsWholeCharacters) {
  const std::string name = "Zażółć ЁЖ";
  EXPECT_EQ(CountCharacters(name), 9);
  EXPECT_EQ(CutToCharacters(name, 4), "Zażó");
  std::string shorter = name;
  RemoveLastCharacter(shorter);
  EXPECT_EQ(shorter, "Zażółć Ё");
  std::string malformed = "ab\xC5";
  RemoveLastCharacter(malformed);
  EXPECT_EQ(malformed, "ab");
  EXPECT_EQ(CountCharacters("\xFF\xFE"), 2);
}

// Runs frames of 1/64 s with the keys held; returns the name without a trailing caret.
class Typing : public ::testing::Test {
protected:
  CSaveNameEntry::EStep Frame(const SKeys& keys, const CSaveNameEntry::FitsFunction& fits = {}) {
    entry.Advance(1.0f / 64.0f, keys.bytes);
    return entry.Step(keys.bytes, name, fits);
  }
  std::string Shown() {
    std::string copy = name;
    if (entry.GetCaretShown()) RemoveLastCharacter(copy);
    return copy;
  }
  CSaveNameEntry entry;
  std::string name;
};

TEST_F(Typing, AHeldKeyRepeatsEveryQuarterSecond) {
  entry.Begin(3, name);
  for (int frame = 1; frame <= 64; ++frame) Frame(SKeys{DIK_A});
  EXPECT_EQ(Shown(), "AAAA"); // frames 2, 18, 34 and 50
}

// Typed as a person types: each key down for a few frames, then up for a few. Every press
// counts, a letter pressed twice in a row as well, however quickly.
TEST_F(Typing, EveryPressCountsDoubleLettersToo) {
  const struct {
    const char* typed;
    int downFrames, upFrames; // 1/64 s each
    const char* expected;
  } cases[] = {
      {"lamp room", 3, 2, "LAMP ROOM"},
      {"book keeper", 2, 2, "BOOK KEEPER"},
      {"aaa", 4, 3, "AAA"},
      {"ee", 8, 1, "EE"},
  };
  auto key = [](char c) -> uint8_t {
    static const uint8_t letters[26] = {
        DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I, DIK_J, DIK_K, DIK_L, DIK_M,
        DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R, DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};
    return c == ' ' ? uint8_t(DIK_SPACE) : letters[c - 'a'];
  };
  for (const auto& test : cases) {
    CSaveNameEntry typing;
    std::string typed;
    typing.Begin(1, typed);
    for (const char* c = test.typed; *c; ++c) {
      for (int frame = 0; frame < test.downFrames; ++frame) {
        const SKeys down{key(*c)};
        typing.Advance(1.0f / 64.0f, down.bytes);
        typing.Step(down.bytes, typed, {});
      }
      for (int frame = 0; frame < test.upFrames; ++frame) {
        const SKeys up;
        typing.Advance(1.0f / 64.0f, up.bytes);
        typing.Step(up.bytes, typed, {});
      }
    }
    if (typing.GetCaretShown()) RemoveLastCharacter(typed);
    EXPECT_EQ(typed, test.expected) << test.typed;
  }
}

TEST_F(Typing, AlternatingKeysFollowEachOtherQuickly) {
  entry.Begin(1, name);
  for (int frame = 0; frame < 12; ++frame) Frame(frame % 4 < 2 ? SKeys{DIK_A} : SKeys{DIK_B});
  EXPECT_EQ(Shown(), "ABABAB");
}

TEST_F(Typing, BackspaceRepeatsEveryTenthOfASecondAndTakesTheCaretFirst) {
  name = "ABCDE";
  entry.Begin(1, name);
  for (int frame = 1; frame <= 22; ++frame) Frame(SKeys{DIK_BACK});
  EXPECT_EQ(Shown(), "AB"); // three deletions
  // With the caret showing, Backspace removes the caret and one letter.
  for (int frame = 1; frame <= 40 && !entry.GetCaretShown(); ++frame) Frame(SKeys{});
  ASSERT_TRUE(entry.GetCaretShown());
  EXPECT_EQ(name, "AB_");
  Frame(SKeys{DIK_BACK});
  EXPECT_EQ(name, "A");
}

TEST_F(Typing, PolishAndCyrillicLettersAreStoredAsUtf8) {
  entry.Begin(1, name);
  for (uint8_t key : {DIK_Z, DIK_O, DIK_L}) {
    Frame(SKeys{DIK_RMENU, key});
    Frame(SKeys{DIK_RMENU, key});
    Frame(SKeys{});
  }
  EXPECT_EQ(Shown(), "ŻÓŁ");
  entry.SetCodePage(ECodePage::Windows1251);
  for (uint8_t key : {DIK_G, DIK_J, DIK_K}) {
    Frame(SKeys{DIK_RMENU, key});
    Frame(SKeys{DIK_RMENU, key});
    Frame(SKeys{});
  }
  EXPECT_EQ(Shown(), "ŻÓŁПОЛ");
  EXPECT_EQ(CountCharacters(Shown()), 6);
}

TEST_F(Typing, ANameStopsAtFiftyCharactersOrWhereItNoLongerFits) {
  entry.Begin(1, name);
  for (int frame = 0; frame < 400; ++frame)
    Frame(frame % 4 < 2 ? SKeys{DIK_RMENU, DIK_S} : SKeys{DIK_RMENU, DIK_A});
  EXPECT_EQ(CountCharacters(Shown()), kMaxSaveNameCharacters); // counted in characters, not bytes
  EXPECT_GT(Shown().size(), size_t(kMaxSaveNameCharacters));

  CSaveNameEntry narrow;
  std::string other;
  narrow.Begin(2, other);
  const auto fitsFive = [](const std::string& text) { return CountCharacters(text) <= 5; };
  SKeys a{DIK_A}, b{DIK_B};
  for (int frame = 0; frame < 100; ++frame) {
    const SKeys& keys = frame % 4 < 2 ? a : b;
    narrow.Advance(1.0f / 64.0f, keys.bytes);
    narrow.Step(keys.bytes, other, fitsFive);
  }
  if (narrow.GetCaretShown()) RemoveLastCharacter(other);
  EXPECT_EQ(other, "ABABA");
}

// A press the name has no room for is dropped and reported, once a press however long the
// key is held; a key that is taken is not reported.
TEST_F(Typing, AKeyTheNameHasNoRoomForIsReportedOncePerPress) {
  entry.Begin(1, name);
  const auto fitsTwo = [](const std::string& text) { return CountCharacters(text) <= 2; };
  int refusals = 0;
  const auto hold = [&](const SKeys& keys, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      Frame(keys, fitsTwo);
      refusals += entry.KeyRefused() ? 1 : 0;
    }
  };
  const SKeys none{};
  hold(SKeys{DIK_A}, 3), hold(none, 3), hold(SKeys{DIK_B}, 3), hold(none, 3);
  EXPECT_EQ(Shown(), "AB");
  EXPECT_EQ(refusals, 0);
  hold(SKeys{DIK_C}, 64); // a second: four repeats refused, one report
  EXPECT_EQ(refusals, 1);
  hold(none, 3), hold(SKeys{DIK_C}, 3), hold(none, 3);
  EXPECT_EQ(refusals, 2);
  hold(SKeys{DIK_D}, 3); // another key refused at once
  EXPECT_EQ(refusals, 3);
  hold(none, 8), hold(SKeys{DIK_BACK}, 1), hold(none, 3), hold(SKeys{DIK_D}, 3);
  EXPECT_EQ(Shown(), "AD");
  EXPECT_EQ(refusals, 3);
}

TEST_F(Typing, EscRestoresTheNameAndLatchesUntilReleased) {
  name = "OLD";
  entry.Begin(4, name);
  Frame(SKeys{DIK_X});
  Frame(SKeys{DIK_X});
  EXPECT_EQ(Shown(), "OLDX");
  EXPECT_EQ(Frame(SKeys{DIK_ESCAPE}), CSaveNameEntry::EStep::Cancelled);
  EXPECT_EQ(name, "OLD");
  EXPECT_FALSE(entry.IsTyping());
  EXPECT_EQ(entry.GetCaretShown(), 0);
  entry.Advance(0.1f, SKeys{DIK_ESCAPE}.bytes);
  EXPECT_TRUE(entry.IsEscLatched());
  entry.Advance(0.1f, SKeys{}.bytes);
  EXPECT_FALSE(entry.IsEscLatched());
}

TEST_F(Typing, AnEmptiedSlotStartsEmptyAndEnterWithNothingCommitsNothing) {
  name = " "; // what a deleted slot holds
  entry.Begin(5, name);
  EXPECT_EQ(name, "");
  for (int frame = 1; frame <= 40; ++frame) Frame(SKeys{});
  EXPECT_EQ(Frame(SKeys{DIK_RETURN}), CSaveNameEntry::EStep::CommitAsked);
  EXPECT_EQ(entry.NameToCommit(name), "");
  EXPECT_TRUE(entry.IsTyping());
  // A cancel gives back what the slot held.
  entry.Cancel(name);
  EXPECT_EQ(name, " ");
}

TEST_F(Typing, TheCaretBlinksEveryHalfSecondAsAnUnderscore) {
  name = "AB";
  entry.Begin(1, name);
  int toggles = 0;
  int shown = entry.GetCaretShown();
  for (int frame = 1; frame <= 128; ++frame) {
    Frame(SKeys{});
    if (entry.GetCaretShown() != shown) ++toggles, shown = entry.GetCaretShown();
    EXPECT_EQ(name, shown ? "AB_" : "AB");
  }
  EXPECT_EQ(toggles, 4); // at 0.5, 1.0, 1.5 and 2.0 s
  EXPECT_EQ(entry.NameToCommit(name), "AB");
}

} // namespace
