/*
 * Turns the start of a text into an int, a 32-bit pattern, a double or a float, and numbers back
 * into text. The integer and double scans skip white space, assume NoValue until a digit or number
 * is found, and write the caller's variable only on success, so a default placed there survives a
 * failed scan. ScanFloat narrows what ScanDouble read, and ScanDouble asks IsOverflow which end of
 * the range was passed. ReplaceEntities stands apart and rewrites a string in place. No state is
 * kept between calls.
 */
#include "foundation/XmlScan.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vt::xmlscan {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

size_t SkipSpace(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  return i;
}

// Whether an out-of-range decimal number is too large (true) or too small (false), from its
// digits and exponent: the position of its first significant digit decides.
bool IsOverflow(std::string_view number) {
  size_t i = 0;
  if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
  // Power of ten of the first significant digit, counted in places: "123.4" gives 3, "0.004" gives
  // -2. The bounds of 100000 keep the count from overflowing on a text of any length.
  long magnitude = 0;
  bool seenSignificant = false;
  bool afterPoint = false;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.') {
      afterPoint = true;
    } else if (IsDigit(c)) {
      if (!afterPoint && (c != '0' || seenSignificant)) {
        seenSignificant = true;
        if (magnitude < 100000) ++magnitude;
      } else if (afterPoint && !seenSignificant) {
        if (c != '0')
          seenSignificant = true;
        else if (magnitude > -100000)
          --magnitude;
      }
    } else {
      break;
    }
  }
  long exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) negative = number[i++] == '-';
    for (; i < number.size() && IsDigit(number[i]); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (number[i] - '0');
    if (negative) exponent = -exponent;
  }
  // "1e400" gives 1 + 400, too large; "0.001e-400" gives -2 - 400, too small. The sign is enough
  // because the caller asks only about numbers already out of range.
  return magnitude + exponent > 0;
}

} // namespace

SScan ScanInt(std::string_view text, int& value) {
  SScan scan;
  size_t i = SkipSpace(text);
  if (i == text.size()) return scan;
  scan.result = EScan::NoValue;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (i == text.size() || !IsDigit(text[i])) return scan;
  // Negated as a long long because 2147483648 does not fit an int: "-2147483648" is read exactly,
  // while "-2147483649" is clamped.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // The loop goes on after clamping so that consumed covers all the digits. Starting again from
    // the limit keeps the next product well inside 64 bits.
    if (magnitude > limit) {
      magnitude = limit;
      scan.clamped = true;
    }
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  scan.result = EScan::Value;
  scan.consumed = i;
  return scan;
}

SScan ScanHex(std::string_view text, int& value) {
  SScan scan;
  size_t i = SkipSpace(text);
  if (i == text.size()) return scan;
  scan.result = EScan::NoValue;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  // The prefix is skipped only when a hex digit follows it. In "0xg" the "0" is the whole number:
  // value 0, consumed 1.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      HexDigit(text[i + 2]) >= 0)
    i += 2;
  if (i == text.size() || HexDigit(text[i]) < 0) return scan;
  uint64_t magnitude = 0;
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
    magnitude = magnitude * 16 + static_cast<uint64_t>(HexDigit(text[i]));
    if (magnitude > UINT32_MAX) {
      magnitude = UINT32_MAX;
      scan.clamped = true;
    }
  }
  uint32_t pattern = static_cast<uint32_t>(magnitude);
  // Unsigned negation wraps round, so "-1" becomes the pattern ffffffff and is returned as -1.
  if (negative) pattern = 0u - pattern;
  value = static_cast<int>(pattern);
  scan.result = EScan::Value;
  scan.consumed = i;
  return scan;
}

SScan ScanDouble(std::string_view text, double& value) {
  SScan scan;
  size_t i = SkipSpace(text);
  if (i == text.size()) return scan;
  scan.result = EScan::NoValue;
  // from_chars accepts a minus but no plus, so the plus is stepped over here. "+-5" must then be
  // refused, or it would be read as -5.
  if (text[i] == '+') {
    ++i;
    if (i < text.size() && text[i] == '-') return scan;
  }
  double parsed = 0.0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(first, last, parsed);
  if (result.ptr == first) return scan;
  scan.consumed = static_cast<size_t>(result.ptr - text.data());
  // Out of range, from_chars leaves parsed alone but still moves ptr past the number, so consumed
  // is right and the digits can be examined again.
  if (result.ec == std::errc::result_out_of_range) {
    const bool negative = *first == '-';
    parsed = IsOverflow(std::string_view(first, static_cast<size_t>(result.ptr - first)))
                 ? (negative ? -DBL_MAX : DBL_MAX)
                 : (negative ? -0.0 : 0.0);
    scan.clamped = true;
  } else if (!std::isfinite(parsed)) {
    scan.nonFinite = true;
    return scan;
  }
  value = parsed;
  scan.result = EScan::Value;
  return scan;
}

SScan ScanFloat(std::string_view text, float& value) {
  double wide = 0.0;
  SScan scan = ScanDouble(text, wide);
  if (scan.result != EScan::Value) return scan;
  // Clamped before the cast, since converting a double beyond the float range is undefined. A
  // number too small for a float but not for a double, such as "1e-60", becomes 0 without the
  // clamped flag.
  if (wide > FLT_MAX || wide < -FLT_MAX) {
    wide = wide > 0 ? FLT_MAX : -FLT_MAX;
    scan.clamped = true;
  }
  value = static_cast<float>(wide);
  return scan;
}

void ReplaceEntities(std::string& text) {
  if (text.find('&') == std::string::npos) return;
  static constexpr struct {
    const char* entity;
    char character;
  } kEntities[] = {{"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}};
  std::string out;
  for (const auto& entry : kEntities) {
    const size_t length = std::strlen(entry.entity);
    size_t at = text.find(entry.entity);
    if (at == std::string::npos) continue;
    out.clear();
    out.reserve(text.size());
    size_t from = 0;
    // The search resumes behind the entity in the old text, so a character just written is not
    // combined with what follows in the same pass: "&amp;amp;" becomes "&amp;".
    for (; at != std::string::npos; at = text.find(entry.entity, from)) {
      out.append(text, from, at - from);
      out += entry.character;
      from = at + length;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
  }
}

std::string FormatInt(int value) {
  char buffer[16];
  // to_chars writes no terminator, so the string is built from the pointer range. The longest
  // result, "-2147483648", takes 11 characters.
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatHex(int value) {
  char buffer[16];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint32_t>(value), 16);
  return std::string(buffer, result.ptr);
}

std::string FormatFixed(double value) {
  // The sign of a nan has to come from signbit, as comparing a nan with 0 is false.
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The largest double has 309 digits before the point; with sign, point and six decimals that
  // makes 317 characters.
  char buffer[400];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return "0.000000";
  return std::string(buffer, result.ptr);
}

} // namespace vt::xmlscan
