#pragma once
// Shared by the screen and widget tests: PNG files made in the test (an uncompressed PNG
// encoder, so fixtures are real files the real decoder reads), a software-rendered device
// with a sprite, pixel reads of the 800 x 600 game picture, and frames saved as PNG to look at.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

#include "TestPictures.h"
#include "TestSupport.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "packer/Packer.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/Image.h"

namespace vt::test {

inline const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kYellow{255, 255, 0, 255},
    kCyan{0, 255, 255, 255}, kMagenta{255, 0, 255, 255}, kClear{0, 0, 0, 0};

namespace detail {

inline void PutBig32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

inline void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBig32(out, uint32_t(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  PutBig32(out, Crc32(body));
}

} // namespace detail

// The bytes of an RGBA PNG holding the picture (zlib stored blocks: no compression).
inline std::string EncodePng(const SImageRGBA& image) {
  std::string raw;
  for (int y = 0; y < image.height; ++y) {
    raw.push_back('\0');
    raw.append(reinterpret_cast<const char*>(image.At(0, y)), size_t(image.width) * 4);
  }
  std::string zlib("\x78\x01", 2);
  size_t pos = 0;
  do {
    const size_t len = std::min<size_t>(65535, raw.size() - pos);
    const bool last = pos + len == raw.size();
    zlib.push_back(last ? '\1' : '\0');
    zlib.push_back(char(len & 0xFF));
    zlib.push_back(char(len >> 8));
    zlib.push_back(char(~len & 0xFF));
    zlib.push_back(char((~len >> 8) & 0xFF));
    zlib.append(raw, pos, len);
    pos += len;
  } while (pos < raw.size());
  // zlib's own checksum: a loop over every byte here would run unoptimised (test code).
  detail::PutBig32(zlib,
                   uint32_t(adler32(adler32(0, nullptr, 0),
                                    reinterpret_cast<const Bytef*>(raw.data()), uInt(raw.size()))));
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  detail::PutBig32(header, uint32_t(image.width));
  detail::PutBig32(header, uint32_t(image.height));
  header += std::string("\x08\x06\x00\x00\x00", 5);
  detail::PutChunk(png, "IHDR", header);
  detail::PutChunk(png, "IDAT", zlib);
  detail::PutChunk(png, "IEND", "");
  return png;
}

inline void WritePng(const std::filesystem::path& path, const SImageRGBA& image) {
  std::filesystem::create_directories(path.parent_path());
  WriteFile(path, EncodePng(image));
}

// A frame saved under the test output folder, to look at.
inline std::filesystem::path SaveFrame(const SImageRGBA& frame, const std::string& name) {
  const std::filesystem::path path =
      std::filesystem::path(VT_TEST_OUTPUT_DIR) / "gui" / (name + ".png");
  WritePng(path, frame);
  return path;
}

inline Rgba PixelOf(const SImageRGBA& image, int x, int y) {
  const uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

inline std::string ShowRgba(const Rgba& c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
         ", " + std::to_string(c[3]) + ")";
}

// A colour within the software renderer's rounding.
inline ::testing::AssertionResult Near(const Rgba& got, const Rgba& want, int tolerance = 2) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(got[size_t(i)] - want[size_t(i)]) > tolerance)
      return ::testing::AssertionFailure()
             << "got " << ShowRgba(got) << ", want " << ShowRgba(want);
  return ::testing::AssertionSuccess();
}

// A software-rendered device with a sprite, a scene begun and the picture cleared to black.
class CScreenRig {
public:
  CScreenRig() : m_sprite(&m_device) {}

  // The device only: for code that begins its own scenes.
  bool Create() { return CreateSoftwareDevice(m_device); }
  bool Start() {
    if (!Create()) return false;
    if (!m_device.BeginScene()) return false;
    m_device.Clear(0xFF000000);
    return m_sprite.Begin();
  }
  void Clear() { m_device.Clear(0xFF000000); }

  SImageRGBA Frame() {
    SImageRGBA image;
    EXPECT_TRUE(m_device.ReadGamePicture(image));
    return image;
  }

  CRenderDevice* Device() { return &m_device; }
  CSprite* Sprite() { return &m_sprite; }

private:
  CRenderDevice m_device;
  CSprite m_sprite;
};

// A resource folder of the game in a scratch folder: files go into its graphics pack
// ("graphics.pac") or loose on disk, and Open points the packs and the global paths at it.
// The packs and paths singletons are released when it dies.
class CGameFolder {
public:
  ~CGameFolder() {
    CResourcePacks::Release();
    CGlobalPaths::Release();
  }
  // A file in the graphics pack, by its path under the resource folder ('/' separators).
  void AddToPack(const std::string& name, const std::string& bytes) {
    m_entries.push_back({name, bytes});
  }
  void AddPictureToPack(const std::string& name, const SImageRGBA& picture) {
    AddToPack(name, EncodePng(picture));
  }
  void AddOnDisk(const std::string& name, const std::string& bytes) {
    WriteFile(m_dir / name, bytes);
  }
  // Builds the pack and opens it; the device becomes the global paths' device.
  void Open(CRenderDevice* device, CSprite* sprite = nullptr) {
    if (!m_entries.empty())
      EXPECT_TRUE(vt::packer::BuildPackFromEntries(m_entries, m_dir / "graphics.pac"));
    CResourcePacks::GetInstance()->SetPath(m_dir.Path().string());
    CResourcePacks::GetInstance()->OpenPacks();
    CGlobalPaths::GetInstance()->Init(device, m_dir.Path().string().c_str());
    CGlobalPaths::GetInstance()->SetSprite(sprite);
  }
  const std::filesystem::path& Root() const { return m_dir.Path(); }

private:
  ScratchDir m_dir;
  std::vector<vt::packer::SPackEntry> m_entries;
};

// The XML of a button whose three state pictures are one file.
inline std::string ButtonXml(const std::string& id, int x, int y, const std::string& picture) {
  return "<Button ID=\"" + id + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\"><StdState texture=\"" + picture + "\"/><HighlightState texture=\"" + picture +
         "\"/><PressedState texture=\"" + picture + "\"/></Button>";
}

} // namespace vt::test
