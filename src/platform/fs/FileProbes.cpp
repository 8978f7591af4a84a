#include "platform/fs/FileProbes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/fs/FileSystem.h"

namespace stdfs = std::filesystem;

namespace vt::fs {

namespace {

// What the path leads to, opened with O_PATH: the file itself is not opened, so a FIFO does
// not wait and a device is not touched, and the status is the opened one's.
std::optional<struct stat> StatusOf(const stdfs::path& path) {
  if (path.empty() || LeadsOutOfDataFolder(path)) return std::nullopt;
  const int descriptor = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status {};
  const bool ok = ::fstat(descriptor, &status) == 0;
  ::close(descriptor);
  if (!ok) return std::nullopt;
  return status;
}

} // namespace

EPathKind KindOf(const stdfs::path& path) {
  const auto status = StatusOf(path);
  if (!status) return EPathKind::Missing;
  if (S_ISREG(status->st_mode)) return EPathKind::File;
  if (S_ISDIR(status->st_mode)) return EPathKind::Folder;
  return EPathKind::Other;
}

std::optional<std::uint64_t> FileSize(const stdfs::path& path) {
  if (path.empty() || LeadsOutOfDataFolder(path)) return std::nullopt;
  size_t length = 0;
  const int descriptor = OpenRegularFile(path, &length);
  if (descriptor < 0) return std::nullopt;
  ::close(descriptor);
  return std::uint64_t(length);
}

bool SameFile(const stdfs::path& first, const stdfs::path& second) {
  const auto a = StatusOf(first);
  const auto b = StatusOf(second);
  return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

stdfs::path TemporaryFolder() {
  std::error_code error;
  const stdfs::path folder = stdfs::temp_directory_path(error);
  return error ? stdfs::path("/tmp") : folder;
}

} // namespace vt::fs
