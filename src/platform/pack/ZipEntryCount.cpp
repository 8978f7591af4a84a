#include "platform/pack/ZipEntryCount.h"

#include <algorithm>
#include <vector>

namespace vt::pack {

namespace {

constexpr size_t kEndRecordBytes = 22;     // the classic end of central directory record
constexpr size_t kMaxCommentBytes = 65535; // the archive comment that may follow it
constexpr size_t kLocatorBytes = 20;       // the 64-bit record's locator, just before it
constexpr size_t kEnd64Bytes = 56;

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
uint64_t U64(const uint8_t* p) { return uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32; }

bool Signature(const uint8_t* p, uint32_t signature) { return U32(p) == signature; }

// The entry count of the 64-bit record a locator at tail[at] points to, 0 when unreadable.
uint64_t End64Count(const uint8_t* locator, const ReadAt& read) {
  if (!Signature(locator, 0x07064b50)) return 0;
  uint8_t record[kEnd64Bytes];
  if (!read(U64(locator + 8), sizeof record, record) || !Signature(record, 0x06064b50)) return 0;
  return std::max(U64(record + 24), U64(record + 32));
}

} // namespace

uint64_t DeclaredZipEntryCount(uint64_t archiveSize, const ReadAt& read) {
  const size_t tailBytes =
      size_t(std::min<uint64_t>(archiveSize, kEndRecordBytes + kMaxCommentBytes + kLocatorBytes));
  std::vector<uint8_t> tail(tailBytes);
  if (tailBytes < kEndRecordBytes || !read(archiveSize - tailBytes, tailBytes, tail.data()))
    return 0;
  uint64_t largest = 0;
  for (size_t at = tailBytes - kEndRecordBytes + 1; at-- > 0;) {
    const uint8_t* record = tail.data() + at;
    if (!Signature(record, 0x06054b50)) continue;
    largest = std::max<uint64_t>(largest, std::max(U16(record + 8), U16(record + 10)));
    if (at >= kLocatorBytes) largest = std::max(largest, End64Count(record - kLocatorBytes, read));
  }
  return largest;
}

} // namespace vt::pack
