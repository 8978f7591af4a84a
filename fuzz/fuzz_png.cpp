// Fuzz target: bytes decoded as a PNG picture. A damaged picture must fail cleanly (empty
// picture and a reason) or give a whole picture; never crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/image/PngDecoder.h"
#include "platform/log/Loging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool silenced = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    return true;
  }();
  (void)silenced;
  SImageRGBA image;
  std::string error;
  if (PngDecoder::Decode(data, size, image, &error)) {
    if (image.Empty() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
      std::abort();
  } else if (!image.Empty() || error.empty()) {
    std::abort();
  }
  return 0;
}
