#pragma once
// The text rules of the game's data, for every layer: names compared without regard to case
// (ids, triggers, item names, keywords, file names) and text trimmed of the white space around
// it. Only ASCII letters fold and only ASCII white space counts: the data's names are ASCII,
// and a UTF-8 byte compares as itself.

#include <string>
#include <string_view>

namespace vt::text {

constexpr char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  return true;
}

// Space, tab, new line, vertical tab, form feed and carriage return: the white space of the C
// locale, which a "%d" or "%f" scan skips.
constexpr bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text without leading and trailing white space, as a view into the given one.
constexpr std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The same, copied.
inline std::string TrimWhite(std::string_view text) { return std::string(TrimmedView(text)); }

} // namespace vt::text
