#pragma once
// The encoding check done before parsing: XML text must be UTF-8 unless a byte order mark
// (UTF-16/32) or the declaration (ISO-8859-1) says otherwise; those the parser converts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vt::xml {

// True when the bytes may be handed to the parser. Otherwise `message` says what is wrong
// and `offset` where (the first offending byte). `convertedOrReferenced` (when given) is set
// when the parsed text may still hold something that is not UTF-8: the parser converts the
// encoding, or the text holds a character reference to something that is no character (a
// surrogate, or beyond U+10FFFF), which the parser decodes all the same. Found in the same
// pass as the UTF-8 check; a valid reference costs nothing more. (Such a reference inside a
// comment or a CDATA section is not decoded: the check of the parsed text then passes.)
// `plain` (when given) is set when the text is UTF-8 that holds no "&" and no control byte but
// tab, line feed and carriage return: then no attribute value the parser makes of it holds
// either (it turns tabs and line ends in attribute values into blanks), found in the same pass.
bool CheckTextEncoding(const char* data, size_t size, std::string& message, size_t& offset,
                       bool* convertedOrReferenced = nullptr, bool* plain = nullptr);

// The encoding an XML declaration's text ("<?xml ... ?>", or the start of one) names, as the
// parser reads it: "encoding", blanks, "=", blanks, then the quoted name, lower-cased. None
// when the declaration names no encoding (no "encoding" before its "?>", or no "=" after
// it); empty when what follows the "=" is no quoted name.
std::optional<std::string> DeclarationEncoding(std::string_view declaration);

// The offset of the first byte that breaks UTF-8 (or a NUL byte), or `size` when none does.
size_t FindInvalidUtf8(const unsigned char* data, size_t size);

} // namespace vt::xml
