#pragma once
// A game's data folder for a test that writes its own settings: the game keeps its resource
// folder inside the folder of its settings file, so a test whose settings lie in a scratch
// folder plays a copy of the sample game inside that folder. The copy is made of hard links
// (cheap; the game replaces a file it writes and never changes the original), falling back to
// copies across file systems, and leaves out the logs a game appends to and the packs
// (`./run.sh` packs the sample in place: a copy plays the folders, as a fresh checkout has
// them, and a test that wants packs makes its own).

#include <filesystem>
#include <string>
#include <system_error>

namespace vt::test {

inline std::filesystem::path SampleGameFolder() {
  return std::filesystem::path(VT_SOURCE_DIR) / "data/demo";
}

// Copies `from` into `to` as above and returns `to` (empty when a file could not be placed).
inline std::filesystem::path
LinkedGameCopy(const std::filesystem::path& to,
               const std::filesystem::path& from = SampleGameFolder()) {
  namespace stdfs = std::filesystem;
  std::error_code error;
  stdfs::create_directories(to, error);
  for (stdfs::recursive_directory_iterator it(from, error), end; !error && it != end;
       it.increment(error)) {
    const stdfs::path target = to / it->path().lexically_relative(from);
    if (it->is_directory(error)) {
      stdfs::create_directories(target, error);
      continue;
    }
    if (it->path().extension() == ".log" || it->path().extension() == ".pac") continue;
    stdfs::create_hard_link(it->path(), target, error);
    if (error) {
      error.clear();
      stdfs::copy_file(it->path(), target, error);
    }
  }
  return error ? stdfs::path() : to;
}

} // namespace vt::test
