#include "platform/pack/FileLibrary.h"

#include <zip.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <unistd.h>

#include "platform/fs/FileSystem.h"
#include "platform/DataLimits.h"
#include "platform/log/Loging.h"
#include "platform/pack/PackEntryStream.h"
#include "platform/pack/SkippedEntries.h"
#include "platform/pack/ZipEntryCount.h"

namespace {

// Deflate cannot expand data by more than about 1032 times; a declared size beyond this many
// times the stored size (plus a little) is a damaged or hostile entry, refused before a
// reader allocates a buffer for it.
constexpr uint64_t kMaxExpansion = 1100;
constexpr uint64_t kExpansionSlack = 4096;
// Entries are handed out with an int size, and a text read adds one byte.
constexpr uint64_t kMaxEntrySize = uint64_t(INT_MAX) - 1;
// The game forms paths in buffers of 512 characters; a longer name in a pack is damage.
constexpr size_t kMaxNameLength = 1024;

struct SEntry {
  uint64_t index = 0;
  int size = 0;
  std::string name; // as stored, with '/' separators
};

struct SFolder {
  std::vector<std::string> names;              // files and "sub/" in the pack's order
  std::unordered_set<std::string> foldedNames; // to add each sub-folder once
  std::vector<const char*> pointers;           // into names, filled when indexing ends
};

// The folder part and the last name of a normalised path ("a/b/c" -> "a/b", "c").
void SplitLast(const std::string& path, std::string& folder, std::string& leaf) {
  size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  leaf = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A look-up name or folder in the index's form: '/' separators, no "." segments, no leading
// or trailing '/', lower case.
std::string IndexKey(std::string_view name) {
  std::string key = vt::fs::NormalizePath(name);
  if (key == ".") key.clear();
  size_t first = key.find_first_not_of('/');
  key.erase(0, first == std::string::npos ? key.size() : first);
  while (!key.empty() && key.back() == '/') key.pop_back();
  return vt::fs::ToLowerAscii(key);
}

// Reads count bytes at offset of the opened file (what was opened is what is read).
bool ReadOpenFileAt(int descriptor, uint64_t offset, size_t count, uint8_t* out) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(descriptor, out + done, count - done, off_t(offset + done));
    if (got <= 0) return false;
    done += size_t(got);
  }
  return true;
}

// Whether the pack declares no more entries than a pack may hold, and its directory (which
// libzip reads whole at open) takes no more bytes than a pack's may; a warning names it and
// the reason otherwise.
bool WithinEntryBound(const char* name, uint64_t size, const vt::pack::ReadAt& read) {
  const uint64_t entries = vt::pack::DeclaredZipEntryCount(size, read);
  if (entries > vt::limits::kMaxPackEntries) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CFileLibrary::Load",
           "Pack \"%s\" is not read: it declares %llu entries, more than the %llu a pack may hold",
           name, static_cast<unsigned long long>(entries),
           static_cast<unsigned long long>(vt::limits::kMaxPackEntries));
    return false;
  }
  constexpr uint64_t kLimit = vt::limits::kMaxPackDirectoryBytes;
  const uint64_t directory = vt::pack::ZipDirectoryBytes(size, read, kLimit);
  if (directory <= kLimit) return true;
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CFileLibrary::Load",
         "Pack \"%s\" is not read: its directory of names and comments takes more than the %llu "
         "bytes a pack's directory may take",
         name, static_cast<unsigned long long>(kLimit));
  return false;
}

const char* ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  static thread_local std::string text;
  text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text.c_str();
}

} // namespace

struct CFileLibrary::SIndex {
  std::unordered_map<std::string, SEntry> files;    // by IndexKey
  std::unordered_map<std::string, SFolder> folders; // by IndexKey; "" is the top
  std::string packName;

  SFolder& Folder(const std::string& key) { return folders[key]; }

  // Makes the folder and each of its ancestors known, every one listed by its parent as
  // "name/".
  void AddFolder(const std::string& normalized) {
    if (folders.count(vt::fs::ToLowerAscii(normalized))) return;
    Folder("");
    size_t start = 0;
    while (start < normalized.size()) {
      size_t slash = normalized.find('/', start);
      if (slash == std::string::npos) slash = normalized.size();
      std::string key = vt::fs::ToLowerAscii(normalized.substr(0, slash));
      if (!folders.count(key)) {
        Folder(key);
        std::string leaf = normalized.substr(start, slash - start);
        SFolder& parent = Folder(start == 0 ? std::string() : key.substr(0, start - 1));
        if (parent.foldedNames.insert(vt::fs::ToLowerAscii(leaf) + "/").second)
          parent.names.push_back(leaf + "/");
      }
      start = slash + 1;
    }
  }

  void AddFile(const std::string& normalized, uint64_t index, int size) {
    std::string parent, leaf;
    SplitLast(normalized, parent, leaf);
    AddFolder(parent);
    files.emplace(vt::fs::ToLowerAscii(normalized), SEntry{index, size, normalized});
    SFolder& folder = Folder(vt::fs::ToLowerAscii(parent));
    folder.foldedNames.insert(vt::fs::ToLowerAscii(leaf));
    folder.names.push_back(leaf);
  }

  void Finish() {
    for (auto& [key, folder] : folders) {
      folder.pointers.clear();
      for (const std::string& name : folder.names) folder.pointers.push_back(name.c_str());
      folder.foldedNames.clear();
    }
  }

  // Adds entry i of the archive, or logs why it is skipped.
  void AddEntry(zip_t* archive, uint64_t i, uint64_t archiveSize) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        stat.name == nullptr) {
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFileLibrary::Load",
             "Pack \"%s\": entry %llu cannot be read, skipped", packName.c_str(),
             static_cast<unsigned long long>(i));
      return;
    }
    std::string raw = stat.name;
    if (raw.size() > kMaxNameLength) {
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFileLibrary::Load",
             "Pack \"%s\": entry %llu has a name of %zu bytes, longer than %zu, skipped",
             packName.c_str(), static_cast<unsigned long long>(i), raw.size(), kMaxNameLength);
      return;
    }
    if (raw.empty() || !vt::fs::IsSafeRelative(raw)) {
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFileLibrary::Load",
             "Pack \"%s\": entry \"%s\" leads outside the pack's folder, skipped", packName.c_str(),
             raw.c_str());
      return;
    }
    std::string normalized = vt::fs::NormalizePath(raw);
    bool isFolder = normalized.back() == '/';
    while (!normalized.empty() && normalized.back() == '/') normalized.pop_back();
    if (normalized.empty() || normalized == ".") return; // "./" names the top itself
    if (isFolder) {
      AddFolder(normalized);
      return;
    }
    if (!SizeIsPlausible(stat, raw, archiveSize)) return;
    std::string key = vt::fs::ToLowerAscii(normalized);
    auto existing = files.find(key);
    if (existing != files.end()) {
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFileLibrary::Load",
             "Pack \"%s\": entry \"%s\" repeats \"%s\" (names ignore case), skipped",
             packName.c_str(), raw.c_str(), existing->second.name.c_str());
      return;
    }
    AddFile(normalized, i, int(stat.size));
  }

  bool SizeIsPlausible(const zip_stat_t& stat, const std::string& raw, uint64_t archiveSize) {
    const char* problem = nullptr;
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE))
      problem = "has no size";
    else if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
      problem = "is encrypted";
    else if ((stat.valid & ZIP_STAT_COMP_METHOD) &&
             !zip_compression_method_supported(stat.comp_method, 0))
      problem = "uses a compression method that cannot be read";
    else if (stat.size > kMaxEntrySize)
      problem = "is too large";
    else if (stat.comp_size > archiveSize)
      problem = "claims more data than the pack holds";
    else if (stat.comp_method == ZIP_CM_STORE
                 ? stat.size > stat.comp_size
                 : stat.size > stat.comp_size * kMaxExpansion + kExpansionSlack)
      problem = "claims a size its data cannot have";
    if (!problem) return true;
    vt::pack::NoteSkippedEntry(packName, raw, problem); // a reader missing it says why
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFileLibrary::Load",
           "Pack \"%s\": entry \"%s\" %s (size %llu, stored %llu), skipped", packName.c_str(),
           raw.c_str(), problem, static_cast<unsigned long long>(stat.size),
           static_cast<unsigned long long>(stat.comp_size));
    return false;
  }
};

CFileLibrary::CFileLibrary() : m_streamGuard(NewStreamGuard(this)) {}

CFileLibrary::~CFileLibrary() {
  CutStreamGuard(*m_streamGuard);
  if (m_archive) zip_discard(m_archive);
}

bool CFileLibrary::IsLoaded() const {
  std::lock_guard lock(m_mutex);
  return m_archive != nullptr;
}

int CFileLibrary::GetFileCount() const {
  std::lock_guard lock(m_mutex);
  return m_index ? int(m_index->files.size()) : 0;
}

bool CFileLibrary::Load(const char* path, int /*cacheSize*/) {
  if (path == nullptr || *path == '\0') {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFileLibrary::Load", "No pack file name given");
    return false;
  }
  auto found = vt::fs::FindNoCase(path);
  // Opened first, then judged by what was opened (a regular file, its size): a pack swapped
  // for a FIFO after a look cannot hang the start.
  size_t size = 0;
  const int descriptor = found ? vt::fs::OpenRegularFile(*found, &size) : -1;
  if (descriptor < 0) {
    VT_LOG(nullptr, INFO_LOG_LEVEL, "CFileLibrary::Load", "Pack file not found: \"%s\"", path);
    return false;
  }
  if (size == 0) {
    ::close(descriptor);
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFileLibrary::Load", "Pack file is empty: \"%s\"", path);
    return false;
  }
  if (!WithinEntryBound(path, size, [&](uint64_t offset, size_t bytes, uint8_t* out) {
        return ReadOpenFileAt(descriptor, offset, bytes, out);
      })) {
    ::close(descriptor);
    return false;
  }
  int code = 0;
  zip_t* archive = zip_fdopen(descriptor, ZIP_RDONLY, &code); // owns the descriptor when open
  if (!archive) {
    ::close(descriptor);
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFileLibrary::Load",
           "Pack file \"%s\" is not a readable ZIP archive: %s", path, ZipErrorText(code));
    return false;
  }
  return Open(archive, size, path, nullptr);
}

bool CFileLibrary::LoadFromMemory(const void* data, size_t size, const std::string& name) {
  if (data == nullptr || size == 0) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFileLibrary::LoadFromMemory", "Pack \"%s\" is empty",
           name.c_str());
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!WithinEntryBound(name.c_str(), size, [&](uint64_t offset, size_t count, uint8_t* out) {
        if (offset > size || count > size - offset) return false;
        std::copy(bytes + offset, bytes + offset + count, out);
        return true;
      }))
    return false;
  auto memory = std::make_unique<std::vector<uint8_t>>(static_cast<const uint8_t*>(data),
                                                       static_cast<const uint8_t*>(data) + size);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(memory->data(), memory->size(), 0, &error);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CFileLibrary::LoadFromMemory",
           "Pack \"%s\" is not a readable ZIP archive: %s", name.c_str(),
           zip_error_strerror(&error));
    if (source) zip_source_free(source);
    zip_error_fini(&error);
    return false;
  }
  zip_error_fini(&error);
  return Open(archive, size, name, std::move(memory));
}

bool CFileLibrary::Open(zip_t* archive, uint64_t archiveSize, const std::string& name,
                        std::unique_ptr<std::vector<uint8_t>> memory) {
  auto index = std::make_unique<SIndex>();
  index->packName = name;
  vt::pack::ForgetSkippedEntries(name);
  index->AddFolder("");
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) index->AddEntry(archive, uint64_t(i), archiveSize);
  index->Finish();
  if (index->files.empty())
    VT_LOG(nullptr, INFO_LOG_LEVEL, "CFileLibrary::Load", "Pack \"%s\" holds no files",
           name.c_str());

  std::lock_guard lock(m_mutex);
  if (m_archive) zip_discard(m_archive);
  m_archive = archive;
  m_memory = std::move(memory);
  m_index = std::move(index);
  m_packName = name;
  m_listing = SItemList{};
  ++m_generation;
  return true;
}

std::unique_ptr<CLibFile> CFileLibrary::OpenFile(std::string_view name) {
  std::string key = IndexKey(name);
  std::lock_guard lock(m_mutex);
  if (!m_index) return nullptr;
  auto it = m_index->files.find(key);
  if (it == m_index->files.end()) {
    if (m_verbose)
      VT_LOG(nullptr, TRACE_LOG_LEVEL, "CFileLibrary::OpenFile", "Pack \"%s\" has no \"%.*s\"",
             m_packName.c_str(), int(name.size()), name.data());
    return nullptr;
  }
  const SEntry& entry = it->second;
  return std::unique_ptr<CLibFile>(
      new CLibFile(*this, m_generation, entry.index, entry.size, entry.name));
}

const SItemList* CFileLibrary::ListItems(std::string_view folder) {
  std::string key = IndexKey(folder);
  std::lock_guard lock(m_mutex);
  m_listing = SItemList{};
  if (m_index) {
    auto it = m_index->folders.find(key);
    if (it != m_index->folders.end()) {
      m_listing.names = it->second.pointers.data();
      m_listing.count = int(it->second.pointers.size());
    }
  }
  return &m_listing;
}

void CFileLibrary::FreeListing() {
  std::lock_guard lock(m_mutex);
  m_listing = SItemList{};
}

namespace {

// libzip's text for an error code.
std::string ErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Why reading an entry failed, empty when it did not: libzip's own error when it has one,
// else what the counts show (an entry that ends early, or holds more than its header says,
// leaves libzip without an error to tell).
std::string DamageReason(zip_file_t* file, int got, int size, zip_int64_t last, zip_int64_t after) {
  const bool failed = last < 0 || after < 0;
  if (!failed && got == size && after == 0) return {};
  zip_error_t* error = zip_file_get_error(file);
  if (error != nullptr && zip_error_code_zip(error) != ZIP_ER_OK) return zip_error_strerror(error);
  if (got < size)
    return "its data ends after " + std::to_string(got) + " of the " + std::to_string(size) +
           " bytes its header declares";
  if (after > 0)
    return "its data holds more than the " + std::to_string(size) + " bytes its header declares";
  return "the decompressor failed";
}

} // namespace

int CLibFile::Read(char* buffer, int size) {
  return m_library.ReadEntry(m_generation, m_index, m_name, buffer, size < m_size ? -1 : m_size);
}

int CLibFile::ReadStart(char* buffer, int size) {
  return m_library.ReadEntryStart(m_generation, m_index, buffer, std::min(size, m_size));
}

int CFileLibrary::ReadEntryStart(uint64_t generation, uint64_t index, char* buffer, int size) {
  if (buffer == nullptr || size < 0) return -1;
  std::lock_guard lock(m_mutex);
  if (!m_archive || generation != m_generation) return -1;
  zip_file_t* file = zip_fopen_index(m_archive, index, 0);
  if (!file) return -1;
  int got = 0;
  zip_int64_t n = 1;
  while (got < size && (n = zip_fread(file, buffer + got, zip_uint64_t(size - got))) > 0)
    got += int(n);
  zip_fclose(file); // the checksum is not reached: a damaged entry is told when read whole
  return n < 0 ? -1 : got;
}

int CFileLibrary::ReadEntry(uint64_t generation, uint64_t index, const std::string& name,
                            char* buffer, int size) {
  if (buffer == nullptr || size < 0) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CLibFile::Read", "No room to read \"%s\" from pack \"%s\"",
           name.c_str(), m_packName.c_str());
    return -1;
  }
  std::lock_guard lock(m_mutex);
  if (!m_archive || generation != m_generation) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CLibFile::Read",
           "\"%s\" was opened from a pack that has since been replaced", name.c_str());
    return -1;
  }
  zip_file_t* file = zip_fopen_index(m_archive, index, 0);
  if (!file) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CLibFile::Read", "Pack \"%s\": cannot open \"%s\": %s",
           m_packName.c_str(), name.c_str(), zip_strerror(m_archive));
    return -1;
  }
  int got = 0;
  zip_int64_t n = 1;
  while (got < size && (n = zip_fread(file, buffer + got, zip_uint64_t(size - got))) > 0)
    got += int(n);
  // One more read must report the end: that is where the checksum is compared.
  char extra = 0;
  const zip_int64_t after = got == size && n >= 0 ? zip_fread(file, &extra, 1) : 0;
  std::string why = DamageReason(file, got, size, n, after);
  const int closed = zip_fclose(file);
  if (why.empty() && closed != 0) why = ErrorText(closed);
  if (!why.empty()) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CLibFile::Read",
           "Pack \"%s\": \"%s\" is damaged (%d of %d bytes read): %s", m_packName.c_str(),
           name.c_str(), got, size, why.c_str());
    return -1;
  }
  return got;
}
