#pragma once
// A ZIP archive of no real entries whose end records claim a count of entries: a few bytes
// that stand for a pack of any size, for the tests of the bound on a pack's entries.

#include <cstdint>
#include <string>

namespace vt::test {

inline void PutLittleEndian(std::string& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xff);
}

// The 64-bit end record (and its locator) come first when entries passes what the classic
// record holds.
inline std::string ZipClaimingEntries(uint64_t entries) {
  std::string zip;
  auto put = [&](uint64_t value, int size) { PutLittleEndian(zip, value, size); };
  const bool wide = entries > 0xFFFF;
  if (wide) {
    put(0x06064b50, 4);
    put(44, 8);
    put(45, 2);
    put(45, 2);
    put(0, 4);
    put(0, 4);
    put(entries, 8);
    put(entries, 8);
    put(0, 8);
    put(0, 8);
    put(0x07064b50, 4);
    put(0, 4);
    put(0, 8); // the 64-bit record is at offset 0
    put(1, 4);
  }
  put(0x06054b50, 4);
  put(0, 4);
  put(wide ? 0xFFFF : entries, 2);
  put(wide ? 0xFFFF : entries, 2);
  put(0, 4);
  put(wide ? 0xFFFFFFFF : 0, 4);
  put(0, 2);
  return zip;
}

} // namespace vt::test
