#pragma once
// Ogg pages rewritten so they stay valid while they lie: the tests of the sound decoders and of
// the game on a stranger's sounds.

#include <cstddef>
#include <cstdint>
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

} // namespace vt::test
