/*
 * Builds a ZIP archive through libzip and touches the target only in Close. Create opens the
 * archive on a temporary path, the adding methods queue entries in it, and Close has libzip write
 * them out and moves the result over the target. Bytes given in memory are copied and held until
 * then, because libzip reads its sources only while writing. Create during a build drops that
 * build.
 */
#include "platform/pack/PackWriter.h"

#include <zip.h>

#include <algorithm>
#include <system_error>

#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"
#include "platform/log/Loging.h"

namespace stdfs = std::filesystem;

namespace {

// The smallest ZIP archive: an end-of-central-directory record for zero entries. libzip
// writes no file at all for an archive without entries, but an empty pack is still a pack.
const char kEmptyArchive[22] = {'P', 'K', 5, 6};

} // namespace

CPackWriter::CPackWriter() = default;

CPackWriter::~CPackWriter() {
  if (m_archive) zip_discard(m_archive);
  if (!m_temporary.empty()) vt::fs::RemoveFile(m_temporary);
}

bool CPackWriter::Create(const stdfs::path& path) {
  if (m_archive) zip_discard(m_archive);
  m_archive = nullptr;
  m_buffers.clear();
  m_foldedNames.clear();
  m_entries = 0;
  m_path = path;
  if (path.has_parent_path()) vt::fs::CreateFolders(path.parent_path());
  // libzip writes its own temporary file and renames it over the target; building into a
  // temporary of the file layer's as well keeps a failed build from touching an existing
  // pack, and lets the file layer replace the pack by the rules of every write.
  m_temporary = vt::fs::TemporaryPathFor(path);
  int code = 0;
  m_archive = zip_open(m_temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!m_archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackWriter::Create", "Cannot create pack \"%s\": %s",
           path.c_str(), zip_error_strerror(&error));
    zip_error_fini(&error);
    return false;
  }
  return true;
}

// Puts the name to store in stored and, on success, reserves its lower-cased form. With trailing
// slashes gone, folders and files share one set of names: after AddFolder("Sounds/"),
// AddFile("sounds") is refused, as both fold to "sounds".
bool CPackWriter::CheckName(std::string_view name, std::string& stored) {
  stored = vt::fs::NormalizePath(name);
  while (!stored.empty() && stored.back() == '/') stored.pop_back();
  if (!m_archive) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackWriter::AddFile", "No pack is being built");
    return false;
  }
  if (stored.empty() || stored == "." || !vt::fs::IsSafeRelative(stored)) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackWriter::AddFile",
           "Refused \"%.*s\": a name in a pack must stay inside its folder", int(name.size()),
           name.data());
    return false;
  }
  std::string folded = vt::fs::ToLowerAscii(stored);
  if (std::find(m_foldedNames.begin(), m_foldedNames.end(), folded) != m_foldedNames.end()) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackWriter::AddFile",
           "Refused \"%.*s\": the pack already holds that name (names ignore case)",
           int(name.size()), name.data());
    return false;
  }
  m_foldedNames.push_back(folded);
  return true;
}

// Takes over source in every case: libzip owns it once zip_file_add succeeds, and it is freed here
// when that fails. A null source means the caller's zip_source call failed, and the archive holds
// the reason.
bool CPackWriter::AddSource(const std::string& name, zip_source_t* source, bool compress) {
  if (!source) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackWriter::AddFile", "Cannot read \"%s\": %s", name.c_str(),
           zip_strerror(m_archive));
    return false;
  }
  zip_int64_t index = zip_file_add(m_archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackWriter::AddFile", "Cannot add \"%s\": %s", name.c_str(),
           zip_strerror(m_archive));
    zip_source_free(source);
    return false;
  }
  zip_set_file_compression(m_archive, zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                           0);
  ++m_entries;
  return true;
}

bool CPackWriter::AddFile(std::string_view name, const void* data, size_t size, bool compress) {
  std::string stored;
  if (!CheckName(name, stored)) return false;
  auto copy = std::make_unique<std::vector<char>>(static_cast<const char*>(data),
                                                  static_cast<const char*>(data) + size);
  zip_source_t* source = zip_source_buffer(m_archive, copy->data(), copy->size(), 0);
  // The source points into the vector's bytes without owning them. Moving the unique_ptr leaves
  // those bytes where they are, also when m_buffers grows.
  m_buffers.push_back(std::move(copy));
  return AddSource(stored, source, compress);
}

bool CPackWriter::AddFileFromDisk(std::string_view name, const stdfs::path& sourcePath,
                                  bool compress) {
  std::string stored;
  if (!CheckName(name, stored)) return false;
  // Start 0 and length -1 take the whole file. Its bytes are read during Close, so the file must
  // stay in place until then.
  zip_source_t* source = zip_source_file(m_archive, sourcePath.c_str(), 0, -1);
  return AddSource(stored, source, compress);
}

bool CPackWriter::AddFolder(std::string_view name) {
  std::string stored;
  if (!CheckName(name, stored)) return false;
  // zip_dir_add appends the '/' that CheckName stripped.
  if (zip_dir_add(m_archive, stored.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackWriter::AddFolder", "Cannot add folder \"%s\": %s",
           stored.c_str(), zip_strerror(m_archive));
    return false;
  }
  ++m_entries;
  return true;
}

// Bypasses CheckName, so the name is not recorded in m_foldedNames and later names are not
// compared with it.
bool CPackWriter::AddRawEntry(const std::string& name, const void* data, size_t size) {
  if (!m_archive) return false;
  auto copy = std::make_unique<std::vector<char>>(static_cast<const char*>(data),
                                                  static_cast<const char*>(data) + size);
  zip_source_t* source = zip_source_buffer(m_archive, copy->data(), copy->size(), 0);
  m_buffers.push_back(std::move(copy));
  return AddSource(name, source, false);
}

bool CPackWriter::Close() {
  if (!m_archive) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackWriter::Close", "No pack is being built");
    return false;
  }
  bool ok = false;
  bool replaced = false;
  // Without entries zip_close would leave no temporary to move, so the 22 bytes go straight to the
  // target and replaced skips the move below.
  if (m_entries == 0) {
    zip_discard(m_archive);
    ok = replaced = vt::fs::WriteFileAtomically(m_path, kEmptyArchive, sizeof kEmptyArchive);
  } else if (zip_close(m_archive) == 0) {
    ok = true;
  } else {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackWriter::Close", "Cannot write pack \"%s\": %s",
           m_path.c_str(), zip_strerror(m_archive));
    // A failed zip_close leaves the archive open, so it still has to be discarded, but only after
    // its error text was read.
    zip_discard(m_archive);
  }
  m_archive = nullptr;
  m_buffers.clear();
  if (ok && !replaced) {
    ok = vt::fs::ReplaceWithTemporary(m_temporary, m_path);
    if (!ok)
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackWriter::Close", "Cannot replace pack \"%s\"",
             m_path.c_str());
  }
  if (!ok) vt::fs::RemoveFile(m_temporary);
  // An empty path tells the destructor that no temporary is left to remove.
  m_temporary.clear();
  return ok;
}
