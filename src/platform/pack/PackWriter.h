#pragma once
// Writing a pack: a ZIP archive built entry by entry and written when closed. The file is
// replaced atomically (written beside the target, then renamed), so a failed build leaves
// the previous pack untouched.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

class CPackWriter {
public:
  CPackWriter();
  ~CPackWriter(); // a pack still open is discarded: nothing is written
  CPackWriter(const CPackWriter&) = delete;
  CPackWriter& operator=(const CPackWriter&) = delete;

  // Starts a new, empty pack that Close will write to path (its folder is made when missing).
  bool Create(const std::filesystem::path& path);

  // Adds a file. The name is relative to the pack's top, with '/' or '\' separators (stored
  // with '/'); a name that leads outside (".." segment, absolute path, drive letter) or
  // repeats another ignoring case is refused with a log line. compress false stores the
  // bytes as they are (for pictures and sounds that are already compressed).
  bool AddFile(std::string_view name, const void* data, size_t size, bool compress = true);
  // The same with the bytes read from a file on disk when the pack is written.
  bool AddFileFromDisk(std::string_view name, const std::filesystem::path& source,
                       bool compress = true);
  // Adds a folder entry ("name/"), so an empty folder is kept.
  bool AddFolder(std::string_view name);
  // Adds an entry under exactly the given name, unchecked and stored uncompressed. Only for
  // building damaged packs to test the reader against.
  bool AddRawEntry(const std::string& name, const void* data, size_t size);

  // Writes the pack. False, with a log line, when it cannot be written.
  bool Close();
  // Number of entries added so far.
  int GetEntryCount() const { return m_entries; }

private:
  bool AddSource(const std::string& name, struct zip_source* source, bool compress);
  bool CheckName(std::string_view name, std::string& stored);

  zip* m_archive = nullptr;
  std::filesystem::path m_path;
  std::filesystem::path m_temporary;
  std::vector<std::unique_ptr<std::vector<char>>> m_buffers; // kept until the pack is written
  std::vector<std::string> m_foldedNames;
  int m_entries = 0;
};
