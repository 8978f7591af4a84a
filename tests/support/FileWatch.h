#pragma once
// What the program did to the disk through its file layer while a watch lives: every file
// opened for reading (with the reader that opened it) and every file an atomic write created
// or replaced. A test of hostile
// names then says that nothing outside the allowed folders was read or written, and
// FilesOutside lists what is on the disk outside them (a write that went round the file layer
// still shows there).

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace vt::test {

// True when the path lies inside the folder (both made absolute and resolved first).
inline bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code error;
  const auto whole = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
  const auto top = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), error);
  const std::filesystem::path relative = whole.lexically_relative(top);
  return !relative.empty() && *relative.begin() != "..";
}

// A file opened for reading and the reader that opened it ("" when no reader named itself:
// vt::fs::CReaderScope).
struct SFileRead {
  std::filesystem::path file;
  std::string reader;
};

class FileWatch {
public:
  FileWatch() {
    vt::fs::SetReadHook([this](const std::filesystem::path& opened, std::string_view reader) {
      m_reads.push_back({opened, std::string(reader)});
    });
    vt::fs::SetWriteStepHook([this](vt::fs::EWriteStep step, const std::filesystem::path& target) {
      if (step == vt::fs::EWriteStep::CreateTemporary) m_written.push_back(target);
      return vt::fs::EWriteStepAction::Continue;
    });
  }
  ~FileWatch() {
    vt::fs::SetReadHook({});
    vt::fs::SetWriteStepHook({});
  }
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  std::vector<std::filesystem::path> Read() const {
    std::vector<std::filesystem::path> files;
    for (const SFileRead& read : m_reads) files.push_back(read.file);
    return files;
  }
  const std::vector<SFileRead>& ReadsWithReaders() const { return m_reads; }
  const std::vector<std::filesystem::path>& Written() const { return m_written; }
  void Clear() {
    m_reads.clear();
    m_written.clear();
  }

  // The files read or written that lie inside none of the folders, each as "read <path>" or
  // "written <path>"; empty when everything stayed inside.
  std::vector<std::string> Outside(std::initializer_list<std::filesystem::path> folders) const {
    std::vector<std::string> outside;
    auto inside = [&](const std::filesystem::path& path) {
      return std::any_of(folders.begin(), folders.end(), [&](const std::filesystem::path& folder) {
        return IsInsideFolder(path, folder);
      });
    };
    for (const SFileRead& read : m_reads)
      if (!inside(read.file)) outside.push_back("read " + read.file.string());
    for (const auto& path : m_written)
      if (!inside(path)) outside.push_back("written " + path.string());
    return outside;
  }

private:
  std::vector<SFileRead> m_reads;
  std::vector<std::filesystem::path> m_written;
};

// The regular files under root that are not inside the folder, sorted (root itself need not
// exist).
inline std::vector<std::string> FilesOutside(const std::filesystem::path& root,
                                             const std::filesystem::path& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error))
    if (it->is_regular_file(error) && !IsInsideFolder(it->path(), folder))
      files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  return files;
}

} // namespace vt::test
