#pragma once
// ZIP archives that stand for packs of any size, for the tests of the bounds on a pack's
// entries and directory: end records claiming a count of entries, and real archives whose
// directory is made large by comments kept as holes of a sparse file.

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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

namespace vt::test {

// Values in little-endian order, each given with its width in bytes (at most 8).
inline std::string LittleEndianFields(std::initializer_list<std::pair<uint64_t, int>> fields) {
  std::string bytes;
  for (const auto& [value, width] : fields) PutLittleEndian(bytes, value, width);
  return bytes;
}

// A real ZIP archive of `entries` empty stored files ("e<n>.txt"), each with a comment of
// `commentBytes` zero bytes in the directory; the comments are left as holes of a sparse file,
// so a directory of a gigabyte takes a few megabytes of disk. declaredBytes, when not 0, is
// the directory size the end record declares instead of the true one. False when it cannot be
// written.
inline bool WriteCommentedZip(const std::filesystem::path& path, uint64_t entries,
                              uint64_t commentBytes, uint64_t declaredBytes = 0) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return false;
  uint64_t at = 0;
  bool ok = true;
  auto write = [&](const std::string& bytes) {
    ok = ok && ::pwrite(file, bytes.data(), bytes.size(), off_t(at)) == ssize_t(bytes.size());
    at += bytes.size();
  };
  auto name = [](uint64_t index) { return "e" + std::to_string(index) + ".txt"; };
  std::vector<uint64_t> offsets;
  for (uint64_t i = 0; i < entries; ++i) {
    offsets.push_back(at);
    // Signature, version, flags and method, time to sizes, name and extra field lengths.
    write(LittleEndianFields(
              {{0x04034b50, 4}, {10, 2}, {0, 4}, {0, 8}, {0, 8}, {name(i).size(), 2}, {0, 2}}) +
          name(i));
  }
  const uint64_t directory = at;
  for (uint64_t i = 0; i < entries; ++i) {
    // Signature, versions, flags and method, time to sizes, name, extra and comment lengths,
    // disk to attributes, the local header's offset.
    write(LittleEndianFields({{0x02014b50, 4},
                              {20, 2},
                              {10, 2},
                              {0, 4},
                              {0, 8},
                              {0, 8},
                              {name(i).size(), 2},
                              {0, 2},
                              {commentBytes, 2},
                              {0, 8},
                              {offsets[i], 4}}) +
          name(i));
    at += commentBytes; // a hole: the comment's zero bytes
  }
  const uint64_t size = declaredBytes != 0 ? declaredBytes : at - directory;
  write(LittleEndianFields(
      {{0x06054b50, 4}, {0, 4}, {entries, 2}, {entries, 2}, {size, 4}, {directory, 4}, {0, 2}}));
  return ::close(file) == 0 && ok;
}

} // namespace vt::test
