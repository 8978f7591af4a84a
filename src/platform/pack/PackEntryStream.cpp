#include "platform/pack/PackEntryStream.h"

#include <zip.h>

#include <algorithm>
#include <string>

#include "platform/fs/ReadStream.h"

std::shared_ptr<SPackStreamGuard> NewStreamGuard(CFileLibrary* library) {
  auto guard = std::make_shared<SPackStreamGuard>();
  guard->library = library;
  return guard;
}

// One entry read as it is asked for. libzip reads an entry forwards only (a stored entry may
// also jump): a read further on skips forwards, a read further back opens the entry again.
// The library's mutex is held for each read, as every use of its archive is.
class CPackEntryStream : public vt::fs::IReadStream {
public:
  CPackEntryStream(std::shared_ptr<SPackStreamGuard> guard, uint64_t generation, uint64_t index,
                   uint64_t size, bool stored)
      : m_guard(std::move(guard)), m_generation(generation), m_index(index), m_size(size),
        m_stored(stored) {
    std::lock_guard guardLock(m_guard->mutex);
    m_guard->streams.insert(this);
  }
  ~CPackEntryStream() override {
    std::lock_guard guardLock(m_guard->mutex);
    m_guard->streams.erase(this);
    CFileLibrary* library = m_guard->library;
    if (!library || !m_file) return;
    std::lock_guard lock(library->m_mutex);
    // An entry of an archive since replaced went with it.
    if (library->m_generation == m_generation) zip_fclose(m_file);
  }
  // With the guard's mutex held, as the library goes.
  void CloseEntry() {
    if (m_file) zip_fclose(m_file);
    m_file = nullptr;
  }
  CPackEntryStream(const CPackEntryStream&) = delete;
  CPackEntryStream& operator=(const CPackEntryStream&) = delete;

  uint64_t Size() const override { return m_size; }

  int64_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
    if (offset >= m_size) return 0;
    size = size_t(std::min<uint64_t>(size, m_size - offset));
    std::lock_guard guardLock(m_guard->mutex);
    CFileLibrary* library = m_guard->library;
    if (!library) return -1;
    std::lock_guard lock(library->m_mutex);
    if (!library->m_archive || library->m_generation != m_generation) {
      m_file = nullptr; // it went with the archive it was opened from
      return -1;
    }
    if (!MoveTo(library->m_archive, offset)) return -1;
    size_t got = 0;
    while (got < size) {
      const zip_int64_t n = zip_fread(m_file, static_cast<char*>(buffer) + got, size - got);
      if (n < 0) return -1;
      if (n == 0) break;
      got += size_t(n);
    }
    m_position += got;
    return int64_t(got);
  }

private:
  // Brings the entry's read position to offset; with the library's mutex held. Only a stored
  // entry is asked to jump: a failed jump would leave the entry unreadable.
  bool MoveTo(zip_t* archive, uint64_t offset) {
    if (m_file && offset == m_position) return true;
    if (!m_file || (offset < m_position && !m_stored)) {
      if (m_file) zip_fclose(m_file);
      m_file = zip_fopen_index(archive, m_index, 0);
      m_position = 0;
      if (!m_file) return false;
    }
    if (m_stored) {
      if (zip_fseek(m_file, zip_int64_t(offset), SEEK_SET) != 0) return false;
      m_position = offset;
      return true;
    }
    // A compressed entry: inflate up to the offset, a piece at a time.
    char skipped[16384];
    while (m_position < offset) {
      const size_t step = size_t(std::min<uint64_t>(sizeof skipped, offset - m_position));
      const zip_int64_t n = zip_fread(m_file, skipped, step);
      if (n <= 0) return false;
      m_position += uint64_t(n);
    }
    return true;
  }

  std::shared_ptr<SPackStreamGuard> m_guard;
  const uint64_t m_generation;
  const uint64_t m_index;
  const uint64_t m_size;
  const bool m_stored;          // kept as it is (not compressed): it can jump to any offset
  zip_file_t* m_file = nullptr; // open while the stream reads
  uint64_t m_position = 0;      // the entry's read position
};

void CutStreamGuard(SPackStreamGuard& guard) {
  std::lock_guard lock(guard.mutex);
  for (CPackEntryStream* stream : guard.streams) stream->CloseEntry();
  guard.library = nullptr;
}

std::unique_ptr<vt::fs::IReadStream> CFileLibrary::OpenStream(std::string_view name) {
  const std::unique_ptr<CLibFile> entry = OpenFile(name);
  if (!entry) return nullptr;
  bool stored = false;
  {
    std::lock_guard lock(m_mutex);
    if (!m_archive || m_generation != entry->m_generation) return nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    stored = zip_stat_index(m_archive, entry->m_index, 0, &stat) == 0 &&
             (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
  }
  return std::make_unique<CPackEntryStream>(m_streamGuard, entry->m_generation, entry->m_index,
                                            uint64_t(entry->m_size), stored);
}
