#include "platform/log/LogText.h"

namespace vt::log {

namespace {

const char kEllipsis[] = "\xE2\x80\xA6"; // "…"

// The largest length <= limit that ends text[start, ...) on a character boundary: a cut
// before a continuation byte (10xxxxxx) would leave half a character.
size_t BoundaryBefore(const std::string& text, size_t start, size_t limit) {
  size_t length = limit;
  while (length > 0 && (static_cast<unsigned char>(text[start + length]) & 0xC0) == 0x80) --length;
  return length;
}

} // namespace

void CutLongValues(std::string& message) {
  if (message.find('"') != std::string::npos) {
    std::string out;
    size_t at = 0;
    bool inside = false;
    while (at < message.size()) {
      const size_t quote = message.find('"', at);
      const size_t end = quote == std::string::npos ? message.size() : quote;
      const size_t length = end - at;
      if (inside && length > kMaxQuotedValueBytes) {
        out.append(message, at, BoundaryBefore(message, at, kMaxQuotedValueBytes));
        out += kEllipsis;
      } else {
        out.append(message, at, length);
      }
      if (quote == std::string::npos) break;
      out += '"';
      inside = !inside;
      at = quote + 1;
    }
    message.swap(out);
  }
  // A value holding quotes of its own leaves text outside every pair: the whole is bounded too.
  if (message.size() > kMaxMessageBytes) {
    message.resize(BoundaryBefore(message, 0, kMaxMessageBytes));
    message += kEllipsis;
  }
}

} // namespace vt::log
