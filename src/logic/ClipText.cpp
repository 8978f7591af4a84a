#include "logic/ClipText.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "foundation/TextNoCase.h"

namespace {
bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
} // namespace

std::string TrimWhite(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && IsWhite(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && IsWhite(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string TrimRightWhite(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsWhite(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

void SplitParams(const std::string& text, std::string& p1, std::string& p2, std::string& p3) {
  p1.clear();
  p2.clear();
  p3.clear();
  size_t comma = text.find(',');
  if (!text.empty() && comma != std::string::npos) {
    p1 = text.substr(0, comma);
    std::string rest = text.substr(comma + 1);
    size_t second = rest.find(',');
    if (!rest.empty() && second != std::string::npos) {
      p2 = rest.substr(0, second);
      p3 = rest.substr(second + 1);
    } else {
      p2 = rest;
    }
  } else {
    p1 = text;
  }
  p1 = TrimWhite(p1);
  p2 = TrimWhite(p2);
  p3 = TrimWhite(p3);
}

bool ScanInt(std::string_view text, int& value) {
  std::string copy(text); // strtol needs a terminated string
  const char* begin = copy.c_str();
  char* end = nullptr;
  errno = 0;
  long parsed = std::strtol(begin, &end, 10);
  if (end == begin) return false;
  if (parsed > INT_MAX) parsed = INT_MAX;
  if (parsed < INT_MIN) parsed = INT_MIN;
  value = static_cast<int>(parsed);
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
  static constexpr const char* kNames[] = {"POPUP_SPEAK", "POPUP_THINK", "POPUP_SCREAM",
                                           "POPUP_NOTAIL"};
  for (int kind = 0; kind < 4; ++kind)
    if (vt::text::EqualsNoCase(text, kNames[kind])) return kind;
  return 4;
}

std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}
