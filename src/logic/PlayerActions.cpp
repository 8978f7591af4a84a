/*
 * Converts codes to text and back by table index or letter arithmetic; unmatched input gives a
 * fallback value, not an error.
 */
#include "logic/PlayerActions.h"

#include "platform/AsciiText.h"

namespace {
// The index is the action code, so the order must match EPlayerAction.
constexpr const char* kActionWords[] = {"OUTLOC", "NOGI", "REKA", "USTA", "OKO", "MOVE"};
constexpr int kWordCount = 6;
} // namespace

int ActionFromWord(std::string_view word) {
  for (int code = 0; code < kWordCount; ++code)
    if (vt::text::EqualsNoCase(word, kActionWords[code])) return code;
  return ACTION_ITEM;
}

std::string WordFromAction(int action) {
  if (action < 0 || action >= kWordCount) return {};
  return kActionWords[action];
}

std::string DirectionLetter(int direction) {
  if (direction < 1 || direction > 8) return {};
  // Direction 3 gives 'A' + 2, "C".
  return std::string(1, static_cast<char>('A' + direction - 1));
}

int LetterToDirection(char letter) {
  if (letter < 'A' || letter > 'H') return 0;
  return letter - 'A' + 1;
}
