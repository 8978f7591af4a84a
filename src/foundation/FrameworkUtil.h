#pragma once
// Small services under the application framework: a growable array of fixed-size entries or
// of pointers (the framework's enumeration lists), the media-file finder used when layer
// pictures are loaded, and a bounded string copy.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Status.h"

namespace vt::framework {

// The status codes of the framework (defined once in platform/Status.h).
using status::E_FAIL;
using status::E_FILE_NOT_FOUND;
using status::E_INVALIDARG;
using status::E_OUTOFMEMORY;
using status::Failed;
using status::HRESULT;
using status::S_OK;
using status::Succeeded;

// The environment variable naming the media folder, the last place FindMediaFile looks.
inline constexpr const char* kMediaPathVariable = "VANTRELLE_MEDIA_PATH";

} // namespace vt::framework

// A growable array. A value array copies bytesPerEntry bytes per entry; a reference array
// stores pointers (the objects stay the caller's). Capacity starts at 16 and doubles.
class CGrowArray {
public:
  enum EKind { Values = 0, References = 1 };

  // A reference array always holds pointer-sized entries, whatever bytesPerEntry says.
  CGrowArray(int kind, size_t bytesPerEntry);
  CGrowArray(const CGrowArray&) = delete;
  CGrowArray& operator=(const CGrowArray&) = delete;

  // S_OK; E_FAIL when entries have no size; E_INVALIDARG for a null value entry;
  // E_OUTOFMEMORY when the array cannot grow (it is then unchanged).
  vt::framework::HRESULT Add(const void* entry);
  // The stored pointer (references) or the address of entry index (values); null outside
  // 0 .. count - 1.
  void* GetPtr(int index) const;
  // Linear search: values compare byte by byte, references by pointer.
  bool Contains(const void* entry) const;

  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  bool HoldsReferences() const { return m_kind == References; }

private:
  const uint8_t* EntryAt(int index) const {
    return m_entries.get() + size_t(index) * m_bytesPerEntry;
  }

  EKind m_kind;
  std::unique_ptr<uint8_t[]> m_entries;
  size_t m_bytesPerEntry;
  int m_count = 0;
  int m_capacity = 0;
};

// The full path of a media file, written to out (cch bytes): the name when it exists (made
// absolute), else its last part in the working folder, else its last part in the media folder
// (the folder named by VANTRELLE_MEDIA_PATH, when set). Names are found ignoring case, with
// '\' read as '/'. Returns S_OK; E_INVALIDARG for null pointers or cch < 1; E_FAIL when the
// full path does not fit; E_FILE_NOT_FOUND when the file is nowhere, with the name itself
// copied to out (callers may still use it).
vt::framework::HRESULT FindMediaFile(char* out, int cch, const char* name);
// The name the layer loaders call it by.
inline vt::framework::HRESULT FindMediaFileCb(char* out, int cch, const char* name) {
  return FindMediaFile(out, cch, name);
}
// The media folder with a trailing '/': S_OK; E_INVALIDARG for a null pointer, cch < 1 or a
// folder that does not fit; E_FAIL when VANTRELLE_MEDIA_PATH is not set. out is emptied first.
vt::framework::HRESULT GetMediaPath(char* out, int cch);

// Copies at most cch - 1 characters of in and always ends out with a NUL. E_INVALIDARG for
// null pointers or cch < 1 (out untouched).
vt::framework::HRESULT CopyAnsiString(char* out, const char* in, int cch);
