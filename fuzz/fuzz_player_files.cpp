// Feeds arbitrary bytes to the readers of the player's own files: the save slots' names
// ("savenames.xml") and the chosen options ("options.xml"). Whatever is read must be within
// the limits the screens rely on.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/XmlFile.h"
#include "gui/PlayerOptions.h"
#include "gui/SaveNameEntry.h"
#include "gui/SaveSlots.h"
#include "platform/log/Loging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  CXmlFile names;
  if (names.LoadFromBuffer(text, "Saves") == XML_SUCCESS) {
    CSaveSlots slots("");
    slots.ReadNames(names, "fuzz");
    for (int slot = 0; slot < kSaveSlotCount; ++slot)
      if (CountCharacters(slots.GetName(slot)) > kMaxSaveNameCharacters) std::abort();
  }

  CXmlFile options;
  if (options.LoadFromBuffer(text, "Options") == XML_SUCCESS) {
    SPlayerOptions read;
    ReadPlayerOptions(options, "fuzz", read);
    for (const auto& volume : read.volumes)
      if (volume && !(*volume >= 0.0f && *volume <= 1.0f)) std::abort();
    if (read.speechMode && (*read.speechMode < 0 || *read.speechMode > 2)) std::abort();
  }
  return 0;
}
