#include "platform/xml/Utf8Check.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/AsciiText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vt::xml {

namespace {

bool HasWideEncoding(const unsigned char* data, size_t size) {
  if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
    return true;
  // UTF-16/32 without a mark: the parser tells them by the zero bytes around the first '<'.
  return size >= 2 && (data[0] == 0 || data[1] == 0);
}

// The encoding named by the declaration, lower-cased ("" when there is none).
std::string DeclaredEncoding(const char* data, size_t size) {
  std::string_view text(data, size < 256 ? size : 256);
  // A declaration is "<?xml" and a blank ("<?xmlfoo" is another processing instruction).
  if (text.substr(0, 5) != "<?xml" || text.size() < 6 ||
      std::string_view(" \t\r\n").find(text[5]) == std::string_view::npos)
    return "";
  // Anything but a quoted name names no encoding (and the text must then be UTF-8).
  return DeclarationEncoding(text).value_or("");
}

} // namespace

std::optional<std::string> DeclarationEncoding(std::string_view text) {
  const size_t end = text.find("?>");
  const size_t at = text.find("encoding");
  if (at == std::string_view::npos || (end != std::string_view::npos && at > end))
    return std::nullopt;
  size_t quote = text.find_first_not_of(" \t\r\n", at + 8);
  if (quote == std::string_view::npos || text[quote] != '=') return std::nullopt;
  quote = text.find_first_not_of(" \t\r\n", quote + 1);
  if (quote == std::string_view::npos || (text[quote] != '"' && text[quote] != '\''))
    return std::string();
  const size_t close = text.find(text[quote], quote + 1);
  if (close == std::string_view::npos) return std::string();
  return vt::text::ToLowerAscii(text.substr(quote + 1, close - quote - 1));
}

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// A high bit in every byte of the word that needs a closer look: a byte with its high bit set,
// a zero byte, and with kFindReference any byte below 0x20 and (when `ampersands`) an '&'. The
// tests may also flag a byte next to a real one; a flagged word is only ever looked at byte by
// byte, so that costs nothing but time.
template <bool kFindReference> uint64_t Flagged(uint64_t word, bool ampersands) {
  uint64_t flagged = word | ((word - (kFindReference ? 0x20 : 1) * kOnes) & ~word);
  if (kFindReference && ampersands) {
    const uint64_t found = word ^ (kOnes * '&');
    flagged |= (found - kOnes) & ~found;
  }
  return flagged & kHighBits;
}

// True when the text at `at` (an "&#") is a character reference the parser decodes to
// something that is no character: a surrogate or a value beyond U+10FFFF. The parser decodes
// "&#" decimal digits ";" and "&#x" hex digits ";" into a 32-bit unsigned value (wrapping on
// overflow) and leaves anything else as written, so only those forms are read here.
bool IsReferenceToNoCharacter(const unsigned char* at, size_t size) {
  size_t k = 2;
  const bool hex = k < size && at[k] == 'x';
  if (hex) ++k;
  if (k < size && at[k] == ';') return false; // "&#;" and "&#x;" stay as written
  uint32_t value = 0;
  for (; k < size; ++k) {
    const unsigned char c = at[k];
    const unsigned char lower = static_cast<unsigned char>(c | 0x20u);
    if (c >= '0' && c <= '9')
      value = value * (hex ? 16u : 10u) + (c - '0');
    else if (hex && lower >= 'a' && lower <= 'f')
      value = value * 16u + (lower - 'a' + 10u);
    else if (c == ';')
      return (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF;
    else
      return false;
  }
  return false;
}

// A control byte that is not a blank the parser turns into a blank in attribute values.
bool IsControl(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// The UTF-8 check; with kFindReference it also notes whether a character reference to
// something that is no character appears (see IsReferenceToNoCharacter), so the caller needs
// no second pass over the text to decide whether the parsed text must be checked; and it
// clears `plain` at an "&" or a control byte (see CheckTextEncoding), each of which it looks
// at byte by byte.
template <bool kFindReference>
size_t ScanUtf8(const unsigned char* data, size_t size, bool& reference, bool& plain) {
  size_t i = 0;
  while (i < size) {
#if defined(__SSE2__)
    // Thirty-two bytes at a time while there is nothing to look at in them: a high bit, a byte
    // below 0x20 (the lower of each pair of bytes tells) or, while needed, an '&'. A block
    // that has one goes on sixteen bytes at a time.
    if (kFindReference && size - i >= 32) {
      const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
      const __m128i lower = _mm_min_epu8(first, second);
      unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(first, second))) |
                       static_cast<unsigned>(_mm_movemask_epi8(
                           _mm_cmpeq_epi8(_mm_min_epu8(lower, _mm_set1_epi8(0x1F)), lower)));
      if (!reference || plain) {
        const __m128i ampersand = _mm_set1_epi8('&');
        found |= static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(first, ampersand), _mm_cmpeq_epi8(second, ampersand))));
      }
      if (found == 0) {
        i += 32;
        continue;
      }
    }
    // Sixteen bytes at a time; a chunk with something to look at is entered at its first
    // flagged byte (high bit set, zero, and while looking for references, an '&' and a byte
    // below 0x20 but tab, line feed and carriage return).
    if (size - i >= 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      unsigned flagged = static_cast<unsigned>(_mm_movemask_epi8(chunk));
      if constexpr (kFindReference) {
        if (!reference || plain)
          flagged |=
              static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('&'))));
        // One compare finds whether any byte is below 0x20 (a NUL among them); only then are
        // the blanks among those told apart.
        const unsigned below = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(chunk, _mm_set1_epi8(0x1F)), chunk)));
        if (below != 0) {
          const __m128i blanks =
              _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t')),
                                        _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))),
                           _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')));
          flagged |= below & ~static_cast<unsigned>(_mm_movemask_epi8(blanks));
        }
      } else {
        flagged |=
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_setzero_si128())));
      }
      if (flagged == 0) {
        i += 16;
        continue;
      }
      i += static_cast<size_t>(__builtin_ctz(flagged));
    } else
#endif
        if (size - i >= 8) {
      // Plain ASCII text eight bytes at a time.
      uint64_t word;
      std::memcpy(&word, data + i, 8);
      const uint64_t flagged = Flagged<kFindReference>(word, !reference || plain);
      if (flagged == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char lead = data[i];
    if (lead >= 0x01 && lead < 0x80) {
      if (kFindReference && (lead == '&' || IsControl(lead))) plain = false;
      if (kFindReference && lead == '&' && i + 1 < size && data[i + 1] == '#' &&
          IsReferenceToNoCharacter(data + i, size - i))
        reference = true;
      ++i;
      continue;
    }
    if (lead == 0) return i;
    size_t length = 0;
    unsigned int codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      codePoint = lead & 0x07u;
    } else {
      return i;
    }
    if (size - i < length) return i;
    for (size_t k = 1; k < length; ++k) {
      if ((data[i + k] & 0xC0u) != 0x80u) return i;
      codePoint = (codePoint << 6) | (data[i + k] & 0x3Fu);
    }
    const bool overlong =
        (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (overlong || surrogate || codePoint > 0x10FFFF) return i;
    i += length;
  }
  return size;
}

} // namespace

size_t FindInvalidUtf8(const unsigned char* data, size_t size) {
  bool unused = false, unusedPlain = false;
  return ScanUtf8<false>(data, size, unused, unusedPlain);
}

bool CheckTextEncoding(const char* data, size_t size, std::string& message, size_t& offset,
                       bool* convertedOrReferenced, bool* plain) {
  bool unused = false, unusedPlain = false;
  bool& textCheck = convertedOrReferenced != nullptr ? *convertedOrReferenced : unused;
  bool& plainText = plain != nullptr ? *plain : unusedPlain;
  textCheck = false;
  plainText = false; // until the UTF-8 check finds it so
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  if (data == nullptr || size == 0) return true;
  if (HasWideEncoding(bytes, size)) {
    textCheck = true;
    return true;
  }
  size_t start = 0;
  std::string declared;
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    start = 3;
  } else {
    declared = DeclaredEncoding(data, size);
    if (declared == "iso-8859-1" || declared == "latin1" || declared == "latin-1") {
      const std::string_view raw(data, size);
      textCheck =
          raw.find("&#") != std::string_view::npos || raw.find('\0') != std::string_view::npos;
      return true;
    }
  }
  plainText = plain != nullptr; // looked for only when asked
  const size_t bad = start + ScanUtf8<true>(bytes + start, size - start, textCheck, plainText);
  if (bad == size) return true;
  char text[64];
  if (bytes[bad] == 0)
    std::snprintf(text, sizeof text, "NUL byte in the text");
  else
    std::snprintf(text, sizeof text, "byte 0x%02X is not valid UTF-8", bytes[bad]);
  message = text;
  if (!declared.empty() && declared != "utf-8" && declared != "utf8")
    message +=
        " (the declared encoding \"" + declared + "\" is not supported; save the file as UTF-8)";
  else
    message += " (XML text must be UTF-8)";
  offset = bad;
  return false;
}

} // namespace vt::xml
