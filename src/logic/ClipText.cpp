#include "logic/ClipText.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/AsciiText.h"

// Split as views of the text, so only the three results are written.
void SplitParams(const std::string& text, std::string& p1, std::string& p2, std::string& p3) {
  const std::string_view all(text);
  std::string_view first = all, second, third;
  const size_t comma = all.find(',');
  if (comma != std::string_view::npos) {
    first = all.substr(0, comma);
    second = all.substr(comma + 1);
    const size_t next = second.find(',');
    if (next != std::string_view::npos) {
      third = second.substr(next + 1);
      second = second.substr(0, next);
    }
  }
  p1.assign(TrimmedView(first));
  p2.assign(TrimmedView(second));
  p3.assign(TrimmedView(third));
}

// Read as strtol reads it in the C locale (the game sets no other), without copying the text:
// white space, a sign, the decimal digits; a value beyond int's range is taken as its bound.
bool ScanInt(std::string_view text, int& value) {
  size_t at = 0;
  while (at < text.size() && vt::text::IsSpace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const size_t firstDigit = at;
  long long magnitude = 0; // once beyond int's range, it stays beyond without growing
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (text[at] - '0');
  if (at == firstDigit) return false;
  const long long parsed = negative ? -magnitude : magnitude;
  value = static_cast<int>(parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : parsed);
  return true;
}

bool ScanFloat(std::string_view text, float& value) {
  std::string copy(text);
  const char* begin = copy.c_str();
  char* end = nullptr;
  float parsed = std::strtof(begin, &end);
  if (end == begin || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

int PopupKindFromString(std::string_view text) {
  static constexpr std::string_view kNames[] = {"POPUP_SPEAK", "POPUP_THINK", "POPUP_SCREAM",
                                                "POPUP_NOTAIL"};
  // The names differ in their length or in the byte after "POPUP_": only a name of the text's
  // length and byte there is compared whole.
  constexpr size_t kTold = 6;
  for (int kind = 0; kind < 4; ++kind)
    if (text.size() == kNames[kind].size() &&
        vt::text::ToLowerAscii(text[kTold]) == vt::text::ToLowerAscii(kNames[kind][kTold]) &&
        (text == kNames[kind] || vt::text::EqualsNoCase(text, kNames[kind])))
      return kind;
  return 4;
}
