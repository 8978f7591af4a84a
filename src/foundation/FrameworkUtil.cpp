/*
 * Provides a growable array that keeps its entries as raw bytes, a bounded string copy and the
 * search for media files. FindMediaFile tries the whole path first, then the bare file name in the
 * working folder, then that name under the folder GetMediaPath takes from the environment. It
 * hands out the path as spelled on disk. Results go into the caller's buffers, and a status code
 * tells how the call ended.
 */
#include "foundation/FrameworkUtil.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"

using namespace vt::framework;
namespace stdfs = std::filesystem;

CGrowArray::CGrowArray(int kind, size_t bytesPerEntry)
    : m_kind(kind == References ? References : Values),
      m_bytesPerEntry(kind == References ? sizeof(void*) : bytesPerEntry) {}

HRESULT CGrowArray::Add(const void* entry) {
  if (m_bytesPerEntry == 0) return E_FAIL;
  if (m_kind == Values && entry == nullptr) return E_INVALIDARG;
  if (m_count == m_capacity) {
    // Keeps the doubling inside an int: capacities run 16, 32, 64 and so on, 2^29 may still double
    // to 2^30, and a full array of 2^30 entries is refused.
    if (m_capacity > (1 << 29)) return E_OUTOFMEMORY;
    const int capacity = m_capacity == 0 ? 16 : m_capacity * 2;
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow)
                                         uint8_t[size_t(capacity) * m_bytesPerEntry]);
    if (!grown) return E_OUTOFMEMORY;
    // Entries move as plain bytes with no constructor run, so a value array suits only types that
    // memcpy may copy.
    if (m_count > 0) std::memcpy(grown.get(), m_entries.get(), size_t(m_count) * m_bytesPerEntry);
    m_entries = std::move(grown);
    m_capacity = capacity;
  }
  uint8_t* slot = m_entries.get() + size_t(m_count) * m_bytesPerEntry;
  // For references the pointer itself is the entry, so a null one is stored too; GetPtr then
  // returns null for it, just as for an index out of range.
  if (m_kind == References)
    std::memcpy(slot, &entry, sizeof entry);
  else
    std::memcpy(slot, entry, m_bytesPerEntry);
  ++m_count;
  return S_OK;
}

void* CGrowArray::GetPtr(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  if (m_kind == References) {
    void* pointer = nullptr;
    std::memcpy(&pointer, EntryAt(index), sizeof pointer);
    return pointer;
  }
  // This points into the array's own block, so an Add that grows the array leaves it dangling.
  return const_cast<uint8_t*>(EntryAt(index));
}

bool CGrowArray::Contains(const void* entry) const {
  for (int i = 0; i < m_count; ++i) {
    if (m_kind == References ? GetPtr(i) == entry
                             : entry && std::memcmp(EntryAt(i), entry, m_bytesPerEntry) == 0)
      return true;
  }
  return false;
}

HRESULT CopyAnsiString(char* out, const char* in, int cch) {
  if (out == nullptr || in == nullptr || cch < 1) return E_INVALIDARG;
  // Looks at no more than cch - 1 bytes, so a longer input is cut and need not end within them.
  // With cch 1 the result is the empty string.
  size_t length = ::strnlen(in, size_t(cch) - 1);
  std::memcpy(out, in, length);
  out[length] = '\0';
  return S_OK;
}

HRESULT GetMediaPath(char* out, int cch) {
  if (out == nullptr || cch < 1) return E_INVALIDARG;
  out[0] = '\0';
  const char* folder = std::getenv(kMediaPathVariable);
  if (folder == nullptr || *folder == '\0') return E_FAIL;
  std::string path = vt::fs::NormalizePath(folder);
  if (path.back() != '/') path.push_back('/');
  // One byte is kept for the NUL: with cch 10 a path of 9 characters fits and one of 10 does not.
  if (path.size() >= size_t(cch)) return E_INVALIDARG;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return S_OK;
}

namespace {

bool IsReadableFile(const stdfs::path& path, std::string& found) {
  auto match = vt::fs::FindNoCase(path);
  if (!match || !vt::fs::IsFile(*match)) return false;
  found = match->string();
  return true;
}

} // namespace

HRESULT FindMediaFile(char* out, int cch, const char* name) {
  if (out == nullptr || name == nullptr || cch < 1) return E_INVALIDARG;
  out[0] = '\0';
  std::string normalized = vt::fs::NormalizePath(name);
  stdfs::path full = vt::fs::AbsoluteNormal(normalized);
  if (full.string().size() >= size_t(cch)) return E_FAIL;
  const std::string leaf = full.filename().string().substr(0, 259);

  std::string found;
  if (IsReadableFile(full, found) && found.size() < size_t(cch)) {
    std::memcpy(out, found.c_str(), found.size() + 1);
    return S_OK;
  }
  // The bare name is a relative path, which makes this the look in the working folder.
  if (!leaf.empty() && IsReadableFile(leaf, found)) {
    CopyAnsiString(out, found.c_str(), cch);
    return S_OK;
  }
  // Without a media folder there is simply one place fewer to look.
  if (GetMediaPath(out, cch) == S_OK) {
    // out serves as scratch space for the media folder here, so it is copied into candidate before
    // anything else is written to it.
    std::string candidate = std::string(out) + leaf;
    if (candidate.size() >= size_t(cch)) return E_INVALIDARG;
    if (!leaf.empty() && IsReadableFile(candidate, found) && found.size() < size_t(cch)) {
      std::memcpy(out, found.c_str(), found.size() + 1);
      return S_OK;
    }
  }
  // Replaces the media folder that may be standing in out; a name too long for the buffer is cut.
  CopyAnsiString(out, name, cch);
  return E_FILE_NOT_FOUND;
}
