#pragma once
// Reading a pack: a ZIP archive of the game's files, opened once and read many times.
//
// When a pack opens, its entries are indexed once under case-folded names with '/' as the
// separator, so a look-up accepts '\' or '/' and any letter case ("Sounds\FX\Door.WAV" finds
// "sounds/fx/door.wav"), and a folder listing costs a map look-up. Entries that could lead
// outside the pack's folder (a ".." segment, an absolute path, a drive letter), encrypted
// entries, entries whose size cannot be right and names that repeat another ignoring case
// are logged with the pack's file name and skipped. Folder entries ("sounds/") are not files;
// they and the folders implied by the files' paths appear in listings as "name/".
//
// A failed Load keeps the pack that was open before. Look-ups, listings and reads may come
// from several threads; a listing stays valid only until the next ListItems on any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct zip;

namespace vt::fs {
class IReadStream;
} // namespace vt::fs

class CFileLibrary;
struct SPackStreamGuard; // PackEntryStream.h

// The names of one folder in a pack, valid until the next ListItems, FreeListing or Load.
struct SItemList {
  const char* const* names = nullptr;
  int count = 0;
};

// One entry of an open pack. Made by CFileLibrary::OpenFile; must not outlive its library.
class CLibFile {
public:
  // The entry's size in bytes (never negative; entries too large for an int are not indexed).
  int GetSize() const { return m_size; }
  // Reads the whole entry into buffer (at least GetSize bytes; size is that capacity). Returns
  // the number of bytes read, or -1 when the entry is damaged (bad data or checksum, a short
  // entry) or size is too small; the failure is logged with the entry's and the pack's names.
  int Read(char* buffer, int size);
  // Reads at most size bytes from the entry's start (a header), inflating no more than that;
  // the bytes read, or -1 when they cannot be read.
  int ReadStart(char* buffer, int size);
  // The entry's name as the pack stores it.
  const std::string& GetName() const { return m_name; }

  CLibFile(const CLibFile&) = delete;
  CLibFile& operator=(const CLibFile&) = delete;

private:
  friend class CFileLibrary;
  CLibFile(CFileLibrary& library, uint64_t generation, uint64_t index, int size, std::string name)
      : m_library(library), m_generation(generation), m_index(index), m_size(size),
        m_name(std::move(name)) {}

  CFileLibrary& m_library;
  uint64_t m_generation; // the load it belongs to: a later Load makes it unreadable
  uint64_t m_index;
  int m_size;
  std::string m_name;
};

class CFileLibrary {
public:
  CFileLibrary();
  virtual ~CFileLibrary();
  CFileLibrary(const CFileLibrary&) = delete;
  CFileLibrary& operator=(const CFileLibrary&) = delete;

  // Opens the pack file and indexes it. cacheSize is accepted for the callers' sake (they
  // pass 4096) and has no effect. False, with a log line, when the file is missing, empty, or
  // not a readable ZIP archive; the pack open before (if any) then stays open.
  bool Load(const char* path, int cacheSize = 4096);
  // The same for a pack held in memory (the bytes are copied); name is used in log lines.
  bool LoadFromMemory(const void* data, size_t size, const std::string& name);
  bool IsLoaded() const;
  // The file the pack was loaded from ("" when none).
  const std::string& GetPackName() const { return m_packName; }

  // The entry of that name (relative to the pack's folder, '\' or '/', any case), or null.
  std::unique_ptr<CLibFile> OpenFile(std::string_view name);
  // The entry of that name read piece by piece as it is asked for (PackEntryStream.cpp): only
  // the part asked for is read (and inflated, a compressed entry's earlier part once more when
  // a read goes back), never the whole entry. Null when there is no such entry. The stream may
  // outlive the library: its reads then fail.
  std::unique_ptr<vt::fs::IReadStream> OpenStream(std::string_view name);
  // Ends the use of an entry (the same as letting it go).
  void CloseFile(std::unique_ptr<CLibFile> file) { file.reset(); }

  // The names in one folder of the pack ("" or "/" for the top), files by name and sub-folders
  // as "name/", in the pack's order. The folder must match a whole folder name: "sound" never
  // lists "sounds/". An unknown folder gives an empty list.
  const SItemList* ListItems(std::string_view folder);
  void FreeListing();

  // Number of indexed files (folders not counted).
  int GetFileCount() const;

  // Verbose mode logs every look-up that finds nothing.
  void SetVerbose() { m_verbose = true; }
  void UnsetVerbose() { m_verbose = false; }

private:
  friend class CLibFile;
  friend class CPackEntryStream;
  struct SIndex;
  bool Open(zip* archive, uint64_t archiveSize, const std::string& name,
            std::unique_ptr<std::vector<uint8_t>> memory);
  int ReadEntryStart(uint64_t generation, uint64_t index, char* buffer, int size);
  int ReadEntry(uint64_t generation, uint64_t index, const std::string& name, char* buffer,
                int size);

  mutable std::mutex m_mutex;
  zip* m_archive = nullptr;
  std::unique_ptr<std::vector<uint8_t>> m_memory; // the bytes of a pack opened from memory
  std::unique_ptr<SIndex> m_index;
  std::string m_packName;
  SItemList m_listing;
  uint64_t m_generation = 0; // counts successful loads
  bool m_verbose = false;
  // What the open streams reach the library through; cut when the library goes.
  std::shared_ptr<SPackStreamGuard> m_streamGuard;
};
