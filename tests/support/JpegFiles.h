#pragma once
// JPEG files made with libjpeg itself, baseline or progressive by a scan script, for the tests
// of the decoder and of the game on such pictures (a program including this links libjpeg).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace vt::test {

// The scans of a progressive colour JPEG: the DC of all three components in one scan, then
// each component's AC coefficients, bandsPerComponent bands of equal width each (1 to 63).
inline std::vector<jpeg_scan_info> ScanScript(int bandsPerComponent) {
  std::vector<jpeg_scan_info> scans;
  scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
  for (int component = 0; component < 3; ++component) {
    for (int band = 0; band < bandsPerComponent; ++band) {
      const int first = 1 + band * 63 / bandsPerComponent;
      const int last = (band + 1) * 63 / bandsPerComponent;
      scans.push_back({1, {component, 0, 0, 0}, first, last, 0, 0});
    }
  }
  return scans;
}

// How a test JPEG is made: its pixels, quality and coding.
struct SJpegMaking {
  bool noise = false;      // random pixels (the costliest to decode) instead of a gradient
  int quality = 90;        // 100: every coefficient kept
  bool arithmetic = false; // arithmetic coding instead of Huffman's
};

// A width x height colour gradient (or noise) as a JPEG, progressive with the given scans
// (none: baseline).
inline std::string MakeJpeg(int width, int height, const std::vector<jpeg_scan_info>& scans,
                            const SJpegMaking& making = {}) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, making.quality, TRUE);
  info.arith_code = making.arithmetic ? TRUE : FALSE;
  if (!scans.empty()) {
    info.scan_info = scans.data();
    info.num_scans = int(scans.size());
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(size_t(width) * 3);
  unsigned seed = 12345;
  while (info.next_scanline < info.image_height) {
    if (making.noise) {
      for (unsigned char& value : row) {
        seed = seed * 1103515245u + 12345u;
        value = (unsigned char)(seed >> 16);
      }
    }
    for (int x = 0; x < width && !making.noise; ++x) {
      row[size_t(x) * 3] = (unsigned char)(x * 255 / width);
      row[size_t(x) * 3 + 1] = (unsigned char)(info.next_scanline * 255 / info.image_height);
      row[size_t(x) * 3 + 2] = 128;
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(out), outSize);
  std::free(out);
  return bytes;
}

} // namespace vt::test
