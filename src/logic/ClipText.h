#pragma once
// Small text rules of the game XML's clip attributes: the parameter split of an action, the
// scanf-style number prefixes, and the popup kind names.

#include <string>
#include <string_view>

#include "platform/AsciiText.h"

// Splits an action's parameter text: p1 before the first comma, p2 up to the next comma,
// p3 the rest (further commas included); each part trimmed of surrounding white space.
// "hp, 100 ,200" gives hp / 100 / 200; "a,b,c,d" gives a / b / c,d; "x" gives x / "" / "".
void SplitParams(const std::string& text, std::string& p1, std::string& p2, std::string& p3);

// The text without leading and trailing white space: copied, or as a view into the given one.
using vt::text::TrimmedView;
using vt::text::TrimWhite;
// The text without trailing white space.
using vt::text::TrimRightWhite;

// Reads a "%d" number from the start of the text (leading white space skipped). False, and
// value untouched, when the text does not begin with a number. Values beyond the int range
// are clamped.
bool ScanInt(std::string_view text, int& value);
// Reads a "%f" number from the start of the text. False, and value untouched, when the text
// does not begin with a finite number.
bool ScanFloat(std::string_view text, float& value);

// "POPUP_SPEAK" 0, "POPUP_THINK" 1, "POPUP_SCREAM" 2, "POPUP_NOTAIL" 3, ignoring case; any
// other text, the empty one and "POPUP_NONE" included, 4.
int PopupKindFromString(std::string_view text);

// Upper case of the ASCII letters.
using vt::text::ToUpperAscii;
