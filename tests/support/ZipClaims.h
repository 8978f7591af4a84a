#pragma once
// ZIP archives that claim what they do not hold, for the tests of the packs' bounds.

#include <cstdint>
#include <string>

namespace vt::test {

inline void PutLittle(std::string& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xff);
}

// An archive of no real entries whose end records claim entries: the 64-bit record (and its
// locator) when entries passes what the classic record holds.
inline std::string ClaimingEntries(uint64_t entries) {
  std::string zip;
  const bool wide = entries > 0xFFFF;
  if (wide) {
    PutLittle(zip, 0x06064b50, 4);
    PutLittle(zip, 44, 8);
    PutLittle(zip, 45, 2);
    PutLittle(zip, 45, 2);
    PutLittle(zip, 0, 4);
    PutLittle(zip, 0, 4);
    PutLittle(zip, entries, 8);
    PutLittle(zip, entries, 8);
    PutLittle(zip, 0, 8);
    PutLittle(zip, 0, 8);
    PutLittle(zip, 0x07064b50, 4);
    PutLittle(zip, 0, 4);
    PutLittle(zip, 0, 8); // the 64-bit record is at offset 0
    PutLittle(zip, 1, 4);
  }
  PutLittle(zip, 0x06054b50, 4);
  PutLittle(zip, 0, 4);
  PutLittle(zip, wide ? 0xFFFF : entries, 2);
  PutLittle(zip, wide ? 0xFFFF : entries, 2);
  PutLittle(zip, 0, 4);
  PutLittle(zip, wide ? 0xFFFFFFFF : 0, 4);
  PutLittle(zip, 0, 2);
  return zip;
}

} // namespace vt::test
