#pragma once
// A file read piece by piece at any offset, for readers that must not hold a whole file (the
// sounds that stream while they play). A file on disk, an entry of a pack, or bytes already in
// memory all read the same way; each read copies only what it is asked for.
//
// A stream is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vt::fs {

class IReadStream {
public:
  virtual ~IReadStream() = default;
  // The file's size in bytes, fixed when it was opened.
  virtual uint64_t Size() const = 0;
  // Copies up to size bytes from offset into buffer: the bytes copied (fewer only at the end,
  // 0 at or past it), or -1 when the file cannot be read there.
  virtual int64_t ReadAt(uint64_t offset, void* buffer, size_t size) = 0;
};

// A stream over bytes in memory (it keeps them).
std::unique_ptr<IReadStream> MemoryStream(std::vector<uint8_t> bytes);

// Opens a file on disk, found ignoring case, as the file layer opens files to read: never
// through a link leading out of the data folder, without waiting (a FIFO or a device is
// refused), a regular file only, no larger than maxBytes. Null when it cannot be opened;
// reason (when given) then says why in plain words (left empty when it is not there).
std::unique_ptr<IReadStream> OpenFileStream(const std::filesystem::path& path, uint64_t maxBytes,
                                            std::string* reason = nullptr);

} // namespace vt::fs
