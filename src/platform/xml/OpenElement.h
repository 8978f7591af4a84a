#pragma once
// Where an element that is not closed began. The parser notices a missing end tag only where
// the text goes on without it (a later end tag, or the end of the text); the author needs the
// line of the start tag too.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vt::xml {

struct OpenElement {
  std::string name;
  size_t offset = 0; // of its "<"
};

// The innermost element begun in text[0, end) and not closed there. Comments, processing
// instructions, CDATA sections, the DOCTYPE and quoted attribute values are stepped over; a
// tag that ends at or after `end` is not counted. Nothing when every element begun is closed.
// One pass over the text; any bytes are read safely.
std::optional<OpenElement> InnermostOpenElement(std::string_view text, size_t end);

} // namespace vt::xml
