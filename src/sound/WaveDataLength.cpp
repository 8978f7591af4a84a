/*
 * Walks the chunk headers within start until it meets "data" and returns that chunk's size, capped
 * at the bytes the file has after the chunk's header.
 */
#include "sound/WaveDataLength.h"

#include <algorithm>

std::optional<uint64_t> WaveDataLength(const std::string& start, uint64_t fileSize) {
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(start[at])) | uint32_t(uint8_t(start[at + 1])) << 8 |
           uint32_t(uint8_t(start[at + 2])) << 16 | uint32_t(uint8_t(start[at + 3])) << 24;
  };
  if (start.size() < 12 || start.compare(0, 4, "RIFF") || start.compare(8, 4, "WAVE"))
    return std::nullopt;
  for (size_t at = 12; at + 8 <= start.size();) {
    const uint64_t size = u32(at + 4);
    if (start.compare(at, 4, "data") == 0) {
      const uint64_t offset = at + 8;
      return std::min(size, fileSize > offset ? fileSize - offset : 0);
    }
    // A 5-byte chunk at 12 moves at by 8 + 5 + 1, to 26.
    at += 8 + size + (size & 1); // chunks are padded to an even length
  }
  return std::nullopt;
}
