#pragma once
// The two 8-bit code pages of the game's texts. Strings are UTF-8 in memory; the fonts keep
// 256 cells indexed by a code-page byte, so text is turned into those bytes at the drawing
// boundary. Windows-1250 carries the Polish letters, Windows-1251 the Cyrillic ones.

#include <cstdint>
#include <string>
#include <string_view>

namespace vt::font {

enum class ECodePage { Windows1250, Windows1251 };

// The font character sets this game uses: 238 (Eastern European) and 204 (Cyrillic).
inline constexpr uint8_t kEastEuropeCharSet = 238;
inline constexpr uint8_t kCyrillicCharSet = 204;

// 204 gives Windows-1251; every other character set gives Windows-1250.
ECodePage CodePageForCharSet(uint8_t charSet);

// The Unicode code point of a byte; 0 for the few bytes the code page leaves undefined.
// Bytes below 0x80 are ASCII.
char32_t CodePageToUnicode(ECodePage page, uint8_t byte);

// The byte of a code point; 0 when the code page has no such character (code point 0 too).
uint8_t UnicodeToCodePage(ECodePage page, char32_t codePoint);

// UTF-8 to code-page bytes. A character the code page lacks, and every byte of a malformed
// UTF-8 sequence, becomes '?', so a string never grows and never loses its length silently.
std::string EncodeToCodePage(std::string_view utf8, ECodePage page);

// Code-page bytes to UTF-8; an undefined byte becomes U+FFFD.
std::string DecodeFromCodePage(std::string_view bytes, ECodePage page);

// Appends the UTF-8 form of a code point (invalid code points give U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

// Reads one code point from UTF-8 at `pos` and moves `pos` past it. A malformed sequence
// consumes one byte and gives U+FFFD; an overlong form or a surrogate is malformed too.
char32_t NextUtf8(std::string_view utf8, size_t& pos);

} // namespace vt::font
