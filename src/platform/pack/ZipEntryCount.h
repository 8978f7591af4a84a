#pragma once
// The number of entries a ZIP archive's end records declare, read before the archive is
// opened: libzip reads the whole central directory at open, a few hundred bytes for each entry,
// so a pack of a million empty entries would cost hundreds of megabytes and seconds before a
// single name could be checked.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vt::pack {

// Reads size bytes at offset of the archive into out; false when they are not there.
using ReadAt = std::function<bool(uint64_t offset, size_t size, uint8_t* out)>;

// The largest entry count any end record in the archive's last 64 KiB declares (the classic
// record, and the 64-bit one it points to): every candidate is counted, as a reader may take
// any of them. 0 when none is found (libzip then refuses the archive itself).
uint64_t DeclaredZipEntryCount(uint64_t archiveSize, const ReadAt& read);

// The bytes of the archive's central directory as a reader may take it: for every end record
// in the last 64 KiB (and the 64-bit record it points to), the larger of the size it declares
// and the run of directory records that stands at the offset it declares (a reader goes on
// reading records while they follow one another, whatever size was declared). The run is
// walked only until it passes limit, so a directory of any size costs at most limit bytes
// read; a result above limit says only that it is larger. 0 when no end record is found.
uint64_t ZipDirectoryBytes(uint64_t archiveSize, const ReadAt& read, uint64_t limit);

} // namespace vt::pack
