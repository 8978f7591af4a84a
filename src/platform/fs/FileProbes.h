#pragma once
// What stands at a path, asked of the file layer rather than of the disk directly, so a probe
// keeps the rules of the reads (FileSystem.h): a path named through the data folder that leads
// out of it through a link is answered as a missing one (the read that follows says why), and
// what is judged is what was opened, never a look followed by an open, so a FIFO or a device
// put in a file's place can neither hang the probe nor pass for a file. Links are followed:
// those of the player's folder and of wherever the author browses are theirs. Nothing is
// logged. Names are taken as written (FindNoCase finds them ignoring case first).

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vt::fs {

enum class EPathKind { Missing, File, Folder, Other };

// The kind of what stands at the path after its links (opened without being read: no FIFO
// waits, no device is touched).
EPathKind KindOf(const std::filesystem::path& path);
inline bool Exists(const std::filesystem::path& path) { return KindOf(path) != EPathKind::Missing; }
inline bool IsFolder(const std::filesystem::path& path) {
  return KindOf(path) == EPathKind::Folder;
}

// The length of a regular file that opens for reading (OpenRegularFile); none for anything
// else, so a file that is there but unreadable is no file to a reader.
std::optional<std::uint64_t> FileSize(const std::filesystem::path& path);
inline bool IsFile(const std::filesystem::path& path) { return FileSize(path).has_value(); }

// True when both paths lead to the same file or folder (the same device and file number).
bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second);

// The system's folder for temporary files ("/tmp" when it names none).
std::filesystem::path TemporaryFolder();

} // namespace vt::fs
