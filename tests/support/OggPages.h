#pragma once
// Ogg pages rewritten so they stay valid while they lie: the tests of the sound decoders and of
// the game on a stranger's sounds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vt::test {

// The Ogg page checksum (CRC-32, polynomial 0x04C11DB7, not reflected, over the page with
// its checksum field zeroed).
inline uint32_t OggCrc(const uint8_t* data, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= uint32_t(data[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Rewrites the granule position (the sample count at its end) of the Ogg page at offset and
// fixes its checksum, so the page stays valid but lies about the length.
inline void SetOggGranule(std::vector<uint8_t>& image, size_t page, uint64_t granule) {
  for (int i = 0; i < 8; ++i) image[page + 6 + i] = uint8_t(granule >> (8 * i));
  const size_t segments = image[page + 26];
  size_t size = 27 + segments;
  for (size_t i = 0; i < segments; ++i) size += image[page + 27 + i];
  for (int i = 0; i < 4; ++i) image[page + 22 + i] = 0;
  const uint32_t crc = OggCrc(&image[page], size);
  for (int i = 0; i < 4; ++i) image[page + 22 + i] = uint8_t(crc >> (8 * i));
}

// The size of the Ogg page at offset (header, lacing and body).
inline size_t OggPageSize(const std::vector<uint8_t>& image, size_t page) {
  const size_t segments = image[page + 26];
  size_t size = 27 + segments;
  for (size_t i = 0; i < segments; ++i) size += image[page + 27 + i];
  return size;
}

// The same checksum a table at a time, for images of many megabytes.
inline uint32_t OggCrcFast(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t crc = n << 24;
      for (int bit = 0; bit < 8; ++bit)
        crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
      t[n] = crc;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
  return crc;
}

// copies of one Ogg stream one after another, each copy a logical bitstream of its own (its
// serial number rewritten, its checksums made right): a chained stream as long as wanted, made
// in a moment.
inline std::vector<uint8_t> OggChain(const std::vector<uint8_t>& link, size_t copies) {
  std::vector<uint8_t> chain;
  chain.reserve(link.size() * copies);
  for (size_t copy = 0; copy < copies; ++copy) {
    const size_t start = chain.size();
    chain.insert(chain.end(), link.begin(), link.end());
    for (size_t page = start; page + 27 <= chain.size(); page += OggPageSize(chain, page)) {
      const uint32_t serial = uint32_t(0x51000000u + copy);
      for (int i = 0; i < 4; ++i) chain[page + 14 + i] = uint8_t(serial >> (8 * i));
      for (int i = 0; i < 4; ++i) chain[page + 22 + i] = 0;
      const uint32_t crc = OggCrcFast(&chain[page], OggPageSize(chain, page));
      for (int i = 0; i < 4; ++i) chain[page + 22 + i] = uint8_t(crc >> (8 * i));
    }
  }
  return chain;
}

// An Ogg Vorbis file of seconds of noise made now by sox and oggenc (mono, rate Hz) in folder;
// empty when the tools fail.
inline std::vector<uint8_t> EncodeNoiseOgg(const std::filesystem::path& folder, double seconds,
                                           int rate, const std::string& name = "noise") {
  const std::filesystem::path wave = folder / (name + ".wav");
  const std::filesystem::path ogg = folder / (name + ".ogg");
  const std::string command = "sox -n -r " + std::to_string(rate) + " -c 1 -b 16 '" +
                              wave.string() + "' synth " + std::to_string(seconds) +
                              " whitenoise vol 0.3 && oggenc -Q -q 0 -o '" + ogg.string() + "' '" +
                              wave.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<uint8_t> bytes(std::filesystem::file_size(ogg));
  if (std::FILE* file = std::fopen(ogg.c_str(), "rb")) {
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
  }
  return bytes;
}

} // namespace vt::test
