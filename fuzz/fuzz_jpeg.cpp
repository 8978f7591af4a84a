// Fuzz target: bytes decoded as a JPEG picture. libjpeg's fatal errors must come back as a
// clean failure (empty picture and a reason); a damaged but readable file gives a whole
// picture. Never a crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/image/JpegDecoder.h"
#include "platform/log/Loging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool silenced = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    return true;
  }();
  (void)silenced;
  SImageRGBA image;
  std::string error;
  if (JpegDecoder::Decode(data, size, image, &error)) {
    if (image.Empty() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
      std::abort();
  } else if (!image.Empty() || error.empty()) {
    std::abort();
  }
  return 0;
}
