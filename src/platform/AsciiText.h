#pragma once
// The text rules of the game's data, for every layer: names compared without regard to case
// (ids, triggers, item names, keywords, file names) and text trimmed of the white space around
// it. Only ASCII letters fold and only ASCII white space counts: the data's names are ASCII,
// and a UTF-8 byte compares as itself.

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// For sets of names looked up as they are written, ignoring case, without copying a text:
// the hash reads eight bytes at a time with bit 5 set in each, which folds 'A'-'Z' onto
// 'a'-'z' (the few other bytes it folds together only share a hash, never compare equal).
struct SNoCaseHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const {
    constexpr uint64_t kFold = 0x2020202020202020ull, kMix = 0x9E3779B97F4A7C15ull;
    uint64_t hash = text.size() * kMix;
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
      uint64_t word = 0;
      std::memcpy(&word, text.data() + at, 8);
      hash = (hash ^ (word | kFold)) * kMix;
      hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    for (size_t shift = 0; at < text.size(); ++at, shift += 8)
      tail |= uint64_t(static_cast<unsigned char>(text[at]) | 0x20u) << shift;
    hash = (hash ^ tail) * kMix;
    return static_cast<size_t>(hash ^ (hash >> 32));
  }
};
// Equal ignoring case; a text written alike is told by the plain compare.
struct SNoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return a == b || EqualsNoCase(a, b);
  }
};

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
