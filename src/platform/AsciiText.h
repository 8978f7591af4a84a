#pragma once
// The text rules of the game's data, for every layer: names compared without regard to case
// (ids, triggers, item names, keywords, file names) and text trimmed of the white space around
// it. Only ASCII letters fold and only ASCII white space counts: the data's names are ASCII,
// and a UTF-8 byte compares as itself.

#include <string>
#include <string_view>

namespace vt::text {

constexpr char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
constexpr char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The text with each byte mapped by the given letter rule.
template <char (*Map)(char)> std::string MapAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Map(c);
  return out;
}
inline std::string ToLowerAscii(std::string_view text) { return MapAscii<ToLowerAscii>(text); }
inline std::string ToUpperAscii(std::string_view text) { return MapAscii<ToUpperAscii>(text); }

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

// The text without trailing white space, as a view into the given one.
constexpr std::string_view TrimmedRightView(std::string_view text) {
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The text without leading and trailing white space, as a view into the given one.
constexpr std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  return TrimmedRightView(text);
}

// The same, copied.
inline std::string TrimWhite(std::string_view text) { return std::string(TrimmedView(text)); }
inline std::string TrimRightWhite(std::string_view text) {
  return std::string(TrimmedRightView(text));
}

} // namespace vt::text
