// Speech from arbitrary bytes: a script of Say (kind, anchor, side, display time, colour,
// centred flag, text of any bytes), RemovePopup, UpdatePopups with any time step, DrawPopups,
// display switches and the device objects made again, run against the narrator of a sample
// popups folder. Nothing may crash or hang, and every balloon laid out lies on the screen.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/Narrator.h"
#include "narrator_fuzz_folder.h"

namespace {

struct SReader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  int Int16() { return int(int16_t(uint16_t(Byte()) | uint16_t(Byte() << 8))); }
  uint32_t Int32() {
    return uint32_t(Byte()) | uint32_t(Byte()) << 8 | uint32_t(Byte()) << 16 |
           uint32_t(Byte()) << 24;
  }
  std::string Text() {
    size_t length = Byte();
    if (length == 255) length = size_t(Int16() & 0x7FFF); // now and then a long one
    std::string text;
    while (length-- && More()) text += char(Byte());
    return text;
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CRenderDevice& device = narrator_fuzz::Device();
  CSprite sprite(&device);
  CNarrator narrator;
  uint32_t now = 1000;
  narrator.SetClock([&now] { return now; });
  if (!narrator.LoadFromBuffer(narrator_fuzz::SampleXml(), narrator_fuzz::Folder())) std::abort();
  narrator.InitDeviceObjects(&device);
  SReader in{data, size};
  for (int steps = 0; in.More() && steps < 64; ++steps) {
    switch (in.Byte() % 7) {
    case 0:
    case 1: {
      const int kind = int(in.Byte() % 7) - 1;
      const int x = in.Int16(), y = in.Int16(), side = in.Byte() % 3;
      const int display = int(in.Int32());
      const uint32_t colour = (in.Byte() & 1) ? in.Int32() : 0;
      const bool centred = in.Byte() & 1;
      narrator.Say(kind, x, y, in.Text(), side, display, colour, centred);
      break;
    }
    case 2: narrator.RemovePopup(int(in.Byte() % 12) - 1); break;
    case 3: {
      const float dt = float(in.Byte()) * 0.02f;
      now += uint32_t(dt * 1000.0f);
      narrator.UpdatePopups(&sprite, dt);
      break;
    }
    case 4: narrator.DrawPopups(&sprite); break;
    case 5: {
      const uint8_t b = in.Byte();
      narrator.balloonsOn = b & 1;
      narrator.subtitlesOn = b & 2;
      break;
    }
    default:
      narrator.DeleteDeviceObjects();
      if (in.Byte() & 1) narrator.InitDeviceObjects(&device);
      break;
    }
  }
  narrator.UpdatePopups(&sprite, 0.02f);
  narrator.DrawPopups(&sprite);
  for (const auto& popup : narrator.Popups()) {
    if (popup->kind == 4 || popup->needsLayout) continue;
    const SRectI& r = popup->rect;
    if (r.left < 0 || r.top < 0 || r.right > 799 || r.bottom > 599) std::abort();
  }
  return 0;
}
