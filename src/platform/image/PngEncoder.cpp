/*
 * Turns an RGBA picture into PNG bytes in memory, and can then put them on disk. libpng pushes its
 * output through AppendBytes into the vector that Encode returns. An empty vector is the one
 * failure signal, and WritePngFile writes nothing when it gets one.
 */
#include "platform/image/PngEncoder.h"

#include <csetjmp>

#include <png.h>

#include "platform/fs/FileSystem.h"

namespace PngEncoder {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

} // namespace

std::vector<uint8_t> Encode(const SImageRGBA& image) {
  std::vector<uint8_t> out;
  if (image.Empty()) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  std::vector<png_bytep> rows(size_t(image.height));
  // libpng's write call takes non-const rows but only reads them.
  for (int y = 0; y < image.height; ++y) rows[size_t(y)] = const_cast<png_bytep>(image.At(0, y));
  // libpng reports errors by jumping back here, so out and rows are built earlier: the jump then
  // skips no destructor, and the partial bytes are dropped.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool WritePngFile(const std::filesystem::path& path, const SImageRGBA& image) {
  const std::vector<uint8_t> bytes = Encode(image);
  return !bytes.empty() && vt::fs::WriteFileAtomically(path, bytes.data(), bytes.size());
}

} // namespace PngEncoder
