/*
 * Serves reads at any offset from two sources, a byte vector or an open descriptor, behind one
 * interface. Both clamp a request to a fixed size, so a caller sees the same short read near the
 * end and 0 past it. OpenFileStream finds the file, applies the data folder rule, opens it and
 * checks its length, and only then hands the descriptor to a stream, which closes it when
 * destroyed.
 */
#include "platform/fs/ReadStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/fs/FileSystem.h"

namespace vt::fs {

namespace {

class CMemoryStream : public IReadStream {
public:
  explicit CMemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  uint64_t Size() const override { return m_bytes.size(); }
  int64_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (offset >= m_bytes.size()) return 0;
    // The test above keeps the subtraction from wrapping. With 10 bytes held, a read of 5 at
    // offset 8 copies min(5, 2) = 2.
    const size_t n = size_t(std::min<uint64_t>(size, m_bytes.size() - offset));
    std::memcpy(buffer, m_bytes.data() + offset, n);
    return int64_t(n);
  }

private:
  std::vector<uint8_t> m_bytes;
};

class CFileStream : public IReadStream {
public:
  CFileStream(int descriptor, uint64_t size) : m_descriptor(descriptor), m_size(size) {}
  ~CFileStream() override { ::close(m_descriptor); }
  // A copy would close the same descriptor a second time.
  CFileStream(const CFileStream&) = delete;
  CFileStream& operator=(const CFileStream&) = delete;

  uint64_t Size() const override { return m_size; }
  int64_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
    // The size fixed at the open is the file: a file that grows meanwhile is not read past it.
    if (offset >= m_size) return 0;
    size = size_t(std::min<uint64_t>(size, m_size - offset));
    size_t got = 0;
    // pread may deliver less than asked, so each round continues at offset + got. An interrupted
    // call is repeated, and a file that has shrunk since the open ends the loop with a short
    // count. A failure returns -1 even when earlier rounds copied bytes.
    while (got < size) {
      const ssize_t n =
          ::pread(m_descriptor, static_cast<char*>(buffer) + got, size - got, off_t(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      got += size_t(n);
    }
    return int64_t(got);
  }

private:
  int m_descriptor;
  uint64_t m_size;
};

} // namespace

std::unique_ptr<IReadStream> MemoryStream(std::vector<uint8_t> bytes) {
  return std::make_unique<CMemoryStream>(std::move(bytes));
}

std::unique_ptr<IReadStream> OpenFileStream(const std::filesystem::path& path, uint64_t maxBytes,
                                            std::string* reason) {
  if (reason != nullptr) reason->clear();
  const auto found = FindNoCase(path);
  if (!found) return nullptr;
  auto refuse = [&](const std::string& why) -> std::unique_ptr<IReadStream> {
    if (reason != nullptr) *reason = why;
    return nullptr;
  };
  if (!StaysInDataFolder(*found, "read"))
    return refuse("it is a link leading out of the data folder");
  size_t length = 0;
  const int descriptor = OpenRegularFile(*found, &length);
  if (descriptor < 0) return refuse("it cannot be opened, or is not a regular file");
  // No stream owns the descriptor yet, so this branch closes it itself. A length equal to maxBytes
  // passes.
  if (length > maxBytes) {
    ::close(descriptor);
    return refuse("it is " + std::to_string(length) + " bytes, more than the " +
                  std::to_string(maxBytes) + " bytes it may have");
  }
  return std::make_unique<CFileStream>(descriptor, length);
}

} // namespace vt::fs
