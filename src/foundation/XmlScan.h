#pragma once
// The number conversions of the XML layer, shaped after the C library's scanf and printf
// forms the stored files use ("%d", "%x", "%f") but defined for every input: no overflow,
// no dependence on the process locale.
//
// A scan skips leading white space (space, tab, new line, vertical tab, form feed, carriage
// return) and reads the longest number at the start of the text, as scanf does:
//   "12abc" -> 12 (consumed 2), "abc" -> no value, "" or "  " -> nothing to scan.
// Out-of-range numbers are clamped to the target's range and flagged.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/AsciiText.h"

namespace vt::xmlscan {

enum class EScan {
  Value,         // a number was read
  NoValue,       // the text does not start with a number of the form
  NothingToScan, // the text is empty or only white space
};

struct SScan {
  EScan result = EScan::NothingToScan;
  size_t consumed = 0;    // bytes of the text read, white space included
  bool clamped = false;   // the number was out of range and was clamped
  bool nonFinite = false; // "%f" read "nan" or "inf", which is refused (result NoValue)
};

// The white space a scan skips: space, tab, new line, vertical tab, form feed, carriage return.
using vt::text::IsSpace;

// "%d": optional sign and decimal digits, clamped to the int range.
SScan ScanInt(std::string_view text, int& value);
// "%x": optional sign, optional "0x", hex digits; the 32-bit pattern ("ffffffff" -> -1),
// clamped to 32 bits.
SScan ScanHex(std::string_view text, int& value);
// "%f": a decimal number with optional fraction and exponent; "nan" and "inf" are refused.
SScan ScanDouble(std::string_view text, double& value);
SScan ScanFloat(std::string_view text, float& value);

// printf's "%d", "%x" (lower case, no prefix, the 32-bit pattern) and "%f" (six decimals).
std::string FormatInt(int value);
std::string FormatHex(int value);
std::string FormatFixed(double value);

// The cursor's second unescape of attribute text, after the parser's own decoding:
// "&quot;" "&amp;" "&lt;" "&gt;" "&apos;" are each replaced everywhere, in this order, by the
// character they stand for before the next is looked for (so "&amp;lt;" becomes "<" while
// "&amp;quot;" becomes "&quot;"). Text without '&' is left as it is without any work.
void ReplaceEntities(std::string& text);

// True when the text does not end where the scan stopped (e.g. "12abc").
inline bool HasTrailingText(std::string_view text, const SScan& scan) {
  return scan.result == EScan::Value && scan.consumed < text.size();
}

} // namespace vt::xmlscan
