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

// The first byte at or after `from` that starts a character.
size_t BoundaryAfter(const std::string& text, size_t from, size_t end) {
  while (from < end && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
  return from;
}

// A long value keeps its start and its end: a path's file name is at its end, and a log line
// that drops it no longer says which file it means.
void AppendCutValue(std::string& out, const std::string& text, size_t at, size_t end) {
  const size_t headLimit = kMaxQuotedValueBytes / 2;
  out.append(text, at, BoundaryBefore(text, at, headLimit));
  out += kEllipsis;
  const size_t tail = BoundaryAfter(text, end - (kMaxQuotedValueBytes - headLimit), end);
  out.append(text, tail, end - tail);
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
        AppendCutValue(out, message, at, end);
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
