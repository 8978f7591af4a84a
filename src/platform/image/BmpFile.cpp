/*
 * Builds a BMP file in memory, then writes it in one go. EncodeBmp appends the headers and rows in
 * file order through Put16 and Put32, and signals refusal with an empty vector, which WriteBmpFile
 * turns into a log line and false.
 */
#include "platform/image/BmpFile.h"

#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int32_t kPixelsPerMetre = 2835;

void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(uint8_t(value & 0xff));
  out.push_back(uint8_t(value >> 8));
}

// Low byte first, as BMP requires, whatever the machine's own byte order.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t((value >> shift) & 0xff));
}

} // namespace

std::vector<uint8_t> EncodeBmp(const SImageRGBA& image) {
  std::vector<uint8_t> out;
  if (image.Empty() || image.pixels.size() < size_t(image.width) * size_t(image.height) * 4)
    return out;
  // The header holds 32-bit sizes.
  if ((uint64_t(image.width) * 3 + 3) * uint64_t(image.height) + 54 > UINT32_MAX) return out;
  // Rounds the row up to a multiple of 4: a width of 5 gives 15 bytes, 15 + 3 = 18, and clearing
  // the low two bits leaves 16.
  const uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * uint32_t(image.height);
  const uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
  out.reserve(offset + pixelBytes);
  // File header.
  out.push_back('B');
  out.push_back('M');
  // The size of the whole file: a 5 x 2 picture has 2 rows of 16 bytes, so 54 + 32 = 86.
  Put32(out, offset + pixelBytes);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, offset);
  // Info header; a positive height means the rows run bottom-up.
  Put32(out, kInfoHeaderSize);
  Put32(out, uint32_t(image.width));
  Put32(out, uint32_t(image.height));
  Put16(out, 1);  // planes
  Put16(out, 24); // bits per pixel
  Put32(out, 0);  // BI_RGB
  Put32(out, pixelBytes);
  Put32(out, uint32_t(kPixelsPerMetre));
  Put32(out, uint32_t(kPixelsPerMetre));
  Put32(out, 0); // colours used
  Put32(out, 0); // important colours
  // The picture in memory is top-down, so its last row is written first.
  for (int y = image.height - 1; y >= 0; --y) {
    const uint8_t* pixel = image.At(0, y);
    for (int x = 0; x < image.width; ++x, pixel += 4) {
      // BMP stores blue, green, red; the fourth byte, alpha, is skipped.
      out.push_back(pixel[2]);
      out.push_back(pixel[1]);
      out.push_back(pixel[0]);
    }
    for (uint32_t pad = uint32_t(image.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

bool WriteBmpFile(const std::filesystem::path& path, const SImageRGBA& image) {
  std::vector<uint8_t> bytes = EncodeBmp(image);
  // Empty also means a pixel buffer shorter than its stated size, or a file too big for the 32-bit
  // fields.
  if (bytes.empty()) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "WriteBmpFile", "No picture to write to \"%s\"", path.c_str());
    return false;
  }
  if (!vt::fs::WriteFileAtomically(path, bytes.data(), bytes.size())) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "WriteBmpFile", "Could not write \"%s\"", path.c_str());
    return false;
  }
  return true;
}
