#include "platform/pack/ZipEntryCount.h"

#include <algorithm>
#include <optional>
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

// What an end record declares of the directory: its entries, its size and where it starts.
struct SDirectoryClaim {
  uint64_t entries = 0;
  uint64_t bytes = 0;
  uint64_t offset = 0;
};

// The claim of the 64-bit record a locator points to; none when unreadable.
std::optional<SDirectoryClaim> End64Claim(const uint8_t* locator, const ReadAt& read) {
  if (!Signature(locator, 0x07064b50)) return std::nullopt;
  uint8_t record[kEnd64Bytes];
  if (!read(U64(locator + 8), sizeof record, record) || !Signature(record, 0x06064b50))
    return std::nullopt;
  return SDirectoryClaim{std::max(U64(record + 24), U64(record + 32)), U64(record + 40),
                         U64(record + 48)};
}

// Every claim of the end records in the archive's last 64 KiB: a reader may take any of them.
std::vector<SDirectoryClaim> DirectoryClaims(uint64_t archiveSize, const ReadAt& read) {
  const size_t tailBytes =
      size_t(std::min<uint64_t>(archiveSize, kEndRecordBytes + kMaxCommentBytes + kLocatorBytes));
  std::vector<uint8_t> tail(tailBytes);
  std::vector<SDirectoryClaim> claims;
  if (tailBytes < kEndRecordBytes || !read(archiveSize - tailBytes, tailBytes, tail.data()))
    return claims;
  for (size_t at = tailBytes - kEndRecordBytes + 1; at-- > 0;) {
    const uint8_t* record = tail.data() + at;
    if (!Signature(record, 0x06054b50)) continue;
    claims.push_back(
        {std::max(U16(record + 8), U16(record + 10)), U32(record + 12), U32(record + 16)});
    if (at < kLocatorBytes) continue;
    if (const auto claim = End64Claim(record - kLocatorBytes, read)) claims.push_back(*claim);
  }
  return claims;
}

// The archive read a block at a time, so walking many small records costs few reads.
class CBlockReader {
public:
  CBlockReader(uint64_t archiveSize, const ReadAt& read) : m_size(archiveSize), m_read(read) {}

  bool Get(uint64_t at, size_t count, uint8_t* out) {
    if (at > m_size || count > m_size - at) return false;
    if (at < m_start || at + count > m_start + m_block.size()) {
      m_block.resize(size_t(std::min<uint64_t>(std::max(count, kBlockBytes), m_size - at)));
      m_start = at;
      if (!m_read(at, m_block.size(), m_block.data())) {
        m_block.clear();
        return false;
      }
    }
    std::copy_n(m_block.data() + (at - m_start), count, out);
    return true;
  }

private:
  static constexpr size_t kBlockBytes = 64 * 1024;
  uint64_t m_size;
  const ReadAt& m_read;
  uint64_t m_start = 0;
  std::vector<uint8_t> m_block;
};

// The bytes of the run of directory records from offset on, walked until it passes limit.
uint64_t RecordRunBytes(CBlockReader& reader, uint64_t offset, uint64_t limit) {
  constexpr size_t kHeaderBytes = 46;
  uint64_t total = 0;
  uint8_t header[kHeaderBytes];
  while (total <= limit && reader.Get(offset + total, kHeaderBytes, header) &&
         Signature(header, 0x02014b50))
    total += kHeaderBytes + U16(header + 28) + U16(header + 30) + U16(header + 32);
  return total;
}

} // namespace

uint64_t DeclaredZipEntryCount(uint64_t archiveSize, const ReadAt& read) {
  uint64_t largest = 0;
  for (const SDirectoryClaim& claim : DirectoryClaims(archiveSize, read))
    largest = std::max(largest, claim.entries);
  return largest;
}

uint64_t ZipDirectoryBytes(uint64_t archiveSize, const ReadAt& read, uint64_t limit) {
  CBlockReader reader(archiveSize, read);
  uint64_t largest = 0;
  for (const SDirectoryClaim& claim : DirectoryClaims(archiveSize, read))
    largest = std::max({largest, claim.bytes, RecordRunBytes(reader, claim.offset, limit)});
  return largest;
}

} // namespace vt::pack
