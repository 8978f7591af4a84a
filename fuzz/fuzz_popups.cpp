// "popups.xml" from arbitrary text, read against a sample popups folder: loading, making the
// device objects, a few lines of speech of each kind laid out and drawn, and writing the
// settings back must never crash or hang.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/XmlFile.h"
#include "gui/Narrator.h"
#include "narrator_fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CRenderDevice& device = narrator_fuzz::Device();
  CSprite sprite(&device);
  CNarrator narrator;
  narrator.SetClock([] { return 5000u; });
  narrator.LoadFromBuffer(std::string(reinterpret_cast<const char*>(data), size),
                          narrator_fuzz::Folder());
  narrator.InitDeviceObjects(&device);
  narrator.balloonsOn = true;
  for (int kind = 0; kind < 5; ++kind)
    narrator.Say(kind, 100 + kind * 150, 300 + kind * 40, "Tevo: to nie działa od lat_ naprawdę",
                 kind & 1, 3000);
  narrator.subtitlesOn = true;
  narrator.Say(0, 400, 580, "Subtitle line", 0, 3000);
  for (int frame = 0; frame < 3; ++frame) {
    narrator.UpdatePopups(&sprite, 0.5f);
    narrator.DrawPopups(&sprite);
  }
  narrator.GetSubtitleFont().DrawTextInRect(&sprite, "Save", SRectI{0, 0, 60, 30}, 0xFFFFFFFF,
                                            narrator.GetSubtitleScale(), true);
  CXmlFile out;
  out.Open(1, narrator.GetNodeName());
  narrator.Serialize(&out);
  return 0;
}
