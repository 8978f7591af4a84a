// A font's width table from arbitrary bytes, then text laid out with it. The first byte
// gives the wrap width, the second the scale; then up to 256 bytes of table (a shorter one
// must be ignored), the rest is text. Wrapping must end, give the text back when joined and
// keep every line within the width unless it is one character (or ends in the underscore
// that overflowed).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gui/BitmapFont.h"
#include "platform/log/Loging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    return true;
  }();
  (void)silenced;
  if (size < 2) return 0;
  const int width = data[0];
  const float scale = float(data[1] % 16 + 1) * 0.25f;
  data += 2;
  size -= 2;
  const size_t tableSize = size < 256 ? size : 256;
  CBitmapFont font(nullptr, nullptr);
  font.SetWidthTable(data, tableSize);
  if (font.WidthsLoaded() != (tableSize == 256)) std::abort();
  const std::string_view text(reinterpret_cast<const char*>(data) + tableSize, size - tableSize);

  std::vector<std::string> lines;
  int fit = 0;
  const int count = font.WrapBytes(text, SRectI{0, 0, width, 100}, scale, &fit, &lines);
  if (count != int(lines.size()) || fit > count || fit < 0) std::abort();
  std::string joined;
  for (const std::string& line : lines) {
    if (line.empty()) std::abort();
    const bool fits = font.BytesWidth(line, scale) <= width;
    const bool underscore =
        line.back() == '_' &&
        font.BytesWidth(std::string_view(line).substr(0, line.size() - 1), scale) <= width;
    if (!fits && line.size() != 1 && !underscore) std::abort();
    joined += line;
  }
  if (joined != text) std::abort();
  font.DrawBytesInRect(nullptr, text, SRectI{0, 0, width, 60}, 0, scale, true, false);
  return 0;
}
