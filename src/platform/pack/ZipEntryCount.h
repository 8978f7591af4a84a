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

} // namespace vt::pack
