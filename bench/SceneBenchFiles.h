#pragma once
// What the scene benchmarks share: generated pictures and the files of a generated location.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/image/Image.h"
#include "platform/image/PngEncoder.h"

namespace scene_bench {

namespace stdfs = std::filesystem;

// A w x h picture of stripes set by the seed; with holes, a pattern of transparent squares.
inline SImageRGBA Picture(int w, int h, int seed, bool holes) {
  SImageRGBA image;
  image.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = uint8_t(x * 3 + seed * 40);
      p[1] = uint8_t(y * 2 + seed * 17);
      p[2] = uint8_t(seed * 60);
      p[3] = holes && ((x / 8 + y / 8) % 3 == 0) ? 0 : 255;
    }
  return image;
}

inline void WritePicture(const stdfs::path& path, const SImageRGBA& image) {
  stdfs::create_directories(path.parent_path());
  PngEncoder::WritePngFile(path, image);
}

inline void WriteText(const stdfs::path& path, const std::string& text) {
  stdfs::create_directories(path.parent_path());
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return;
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

// The location "big": the background "bg.png", the logic map "map.png", and the elements of
// three more layers, ten hotpoints and five background animations as given.
inline void WriteBigLocation(const stdfs::path& path, const std::string& layers,
                             const std::string& hotpoints, const std::string& anims) {
  WriteText(path, "<Document><Location name=\"big\" GameLogicMap=\"map.png\"><Layers><Size "
                  "Size=\"4\"/><Layer name=\"bg.png\" Background=\"1\"><Position x=\"0\" "
                  "y=\"0\"/><Depth z=\"0\"/></Layer>" +
                      layers + "</Layers><Miscelaneous/><Hotpoints><Size Size=\"10\"/>" +
                      hotpoints + "</Hotpoints><BackgroundAnimations><Size Size=\"5\"/>" + anims +
                      "</BackgroundAnimations></Location></Document>");
}

inline std::string FrameName(const std::string& base, int k) {
  return base + (k + 1 < 10 ? "_0" : "_") + std::to_string(k + 1) + ".png";
}

} // namespace scene_bench
