#include "platform/xml/OpenElement.h"

#include <algorithm>
#include <vector>

namespace vt::xml {

namespace {

constexpr std::string_view kNameEnds = " \t\r\n/>";

// The offset just past a tag's closing '>' that starts at `at` (its "<"), stepping over
// quoted values (and, in a declaration such as the DOCTYPE, the bracketed internal subset);
// npos when the text ends first.
size_t TagEnd(std::string_view text, size_t at, bool declaration) {
  char quote = 0;
  int brackets = 0;
  for (size_t i = at + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[' && declaration) {
      ++brackets;
    } else if (c == ']' && brackets > 0) {
      --brackets;
    } else if (c == '>' && brackets == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The offset just past `close` found from `from`; npos when it is not there.
size_t PastClose(std::string_view text, size_t from, std::string_view close) {
  const size_t found = text.find(close, from);
  return found == std::string_view::npos ? found : found + close.size();
}

} // namespace

std::optional<OpenElement> InnermostOpenElement(std::string_view text, size_t end) {
  if (end > text.size()) end = text.size();
  const std::string_view scanned = text.substr(0, end);
  std::vector<OpenElement> open;
  size_t at = scanned.find('<');
  while (at != std::string_view::npos) {
    const std::string_view rest = scanned.substr(at);
    size_t next;
    if (rest.starts_with("<!--"))
      next = PastClose(scanned, at + 4, "-->");
    else if (rest.starts_with("<![CDATA["))
      next = PastClose(scanned, at + 9, "]]>");
    else if (rest.starts_with("<?"))
      next = PastClose(scanned, at + 2, "?>");
    else if (rest.starts_with("<!"))
      next = TagEnd(scanned, at, true);
    else {
      next = TagEnd(scanned, at, false);
      if (next == std::string_view::npos) break;
      const bool endTag = rest.starts_with("</");
      const size_t nameStart = at + (endTag ? 2 : 1);
      const size_t nameEnd = std::min(scanned.find_first_of(kNameEnds, nameStart), next - 1);
      if (endTag) {
        if (!open.empty()) open.pop_back();
      } else if (scanned[next - 2] != '/') {
        open.push_back({std::string(scanned.substr(nameStart, nameEnd - nameStart)), at});
      }
    }
    if (next == std::string_view::npos) break;
    at = scanned.find('<', next);
  }
  if (open.empty()) return std::nullopt;
  return open.back();
}

} // namespace vt::xml
