#pragma once
// Case-insensitive comparison of names in the game's data (ids, triggers, item names,
// keywords). Only ASCII letters fold: the data's names are ASCII, and a UTF-8 byte compares
// as itself.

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

} // namespace vt::text
