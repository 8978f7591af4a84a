#pragma once
// The game's data as whole files in memory: from the two packs ("graphics.pac", "sounds.pac")
// in the resource folder, or from loose files in folders of the same layout.
//
// A pack reader resolves each request twice, pack and disk, in an order set by the mode: pack
// first (the game), or disk first (the editor works on loose files; only the graphics reader
// switches). A request goes to the pack only when its path lies inside the pack's folder; the
// rest of the path is the name inside the pack. On disk and in the packs, names match
// ignoring letter case and '\' reads as '/'.
//
// Buffers handed out are allocated with new[] and belong to the caller, who frees them with
// delete[] (CPackReader::FreeBuffer does that for a void*).

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "platform/fs/ReadStream.h"
#include "platform/pack/FileLibrary.h"

// A search of one folder's entries (the working folder's when dir is relative), found
// ignoring case. "." and ".." never appear.
class CFileFinder {
public:
  CFileFinder();
  ~CFileFinder();
  CFileFinder(const CFileFinder&) = delete;
  CFileFinder& operator=(const CFileFinder&) = delete;

  // Starts the search and stands on the first entry; false when the folder is missing,
  // unreadable or empty.
  bool FindFirst(const char* dir);
  // Moves to the next entry; false (and no longer valid) after the last.
  bool FindNext();
  bool IsValid() const { return m_valid; }
  bool IsDirectory() const;
  // The entry's name ("" when not valid).
  std::string GetName() const;
  void Close();

private:
  struct SSearch;
  std::unique_ptr<SSearch> m_search;
  bool m_valid = false;
};

class CPackReader : public CFileLibrary {
public:
  CPackReader();

  // Opens the pack; the pack's folder (its path up to the last separator, "" for a pack in
  // the working folder) becomes the prefix that paths must start with to be looked up in it.
  // False, with a log line, when the pack cannot be opened: then reads use the disk only
  // (or, when a pack was open before, it stays open).
  bool Load(const char* packPath);
  bool IsLoaded() const { return m_loaded; }
  const std::string& GetPackPrefix() const { return m_packPrefix; }

  // The folder relative names are read from (kept as given); "" until set, and while "" names
  // are taken as they stand.
  void SetCurrentDir(const char* dir);
  const char* GetCurrentDir() const { return m_currentDir.c_str(); }

  // Reads the current folder + "/" + name; see ReadFileFromPath. The name stays inside the
  // current folder: "a/../b" reads "b", and a name that would leave it (absolute, or climbing
  // with "..") is kept inside (vt::fs::ConfineInside).
  void* ReadFile(const char* name, void** data, int* size, std::string* refusal = nullptr);
  char* ReadTextFile(const char* name, char** text, int* size);
  // Reads a whole file into a new buffer stored in *data and returned; *size receives its
  // length. The text form stores a NUL after the data and counts it in *size. When the file is
  // nowhere (or damaged in the pack and missing on disk) the result and *data are null, *size
  // is left alone, and a log line names the path. A file larger than its kind may be
  // (vt::limits::FileBoundFor) is refused unread, in the pack or on disk, with a warning;
  // refusal (when given) then says why it was not read ("it is ... bytes, more than ...", or
  // that it is damaged in the pack), and is left empty when it was found nowhere.
  void* ReadFileFromPath(const char* path, void** data, int* size, std::string* refusal = nullptr);
  char* ReadTextFileFromPath(const char* path, char** text, int* size);
  // Whether the current folder + "/" + name is in the pack (when it lies in the pack's
  // folder) or on the disk, found as a read would find it; nothing is read and nothing logged.
  bool HasFile(const char* name);
  // The size in bytes of the file a read of path would find (an entry's size from the pack's
  // directory, a file's from the disk), without reading or inflating it; none when it is
  // found nowhere or a read would refuse it on disk (not a regular file, or a link leading
  // out of the data folder).
  std::optional<uint64_t> FileSizeFromPath(const char* path);
  // The same for the current folder + "/" + name (see ReadFile).
  std::optional<uint64_t> FileSize(const char* name);
  // At most bytes bytes from the start of the current folder + "/" + name, found as a read
  // would find it (a header, read without reading or inflating the rest); empty when it is
  // found nowhere or cannot be read. A file on disk is read by the file layer's rules, as
  // ReadFile's are (a link leading out of the data folder is refused; the read hook is told);
  // refusal (when given) then says why in ReadFile's words.
  std::string ReadFileStart(const char* name, size_t bytes, std::string* refusal = nullptr);
  // The current folder + "/" + name, found as a read would find it, opened to be read piece by
  // piece (ResourceStreams.cpp): from the pack, or from the disk by the file layer's rules.
  // Nothing is read yet. Null when it is found nowhere or is refused (larger than its kind may
  // be, not a regular file, a link out of the data folder): refusal (when given) then says why,
  // and is left empty when it was found nowhere.
  std::unique_ptr<vt::fs::IReadStream> OpenStream(const char* name, std::string* refusal = nullptr);

  // The names in the sub-folder of the current folder ("" lists the current folder itself):
  // files by name, folders as "name/". See ListFilesFromPath.
  std::list<std::string> ListFiles(const char* subdir);
  // With the pack read first: the pack's listing when not empty, else the disk's. With the
  // disk first: the disk's listing when not empty, else the pack's. A folder outside the
  // pack's folder lists the disk only. Empty when the folder is nowhere or empty.
  std::list<std::string> ListFilesFromPath(const char* path);

  void UsePackFirst() { m_usePack = true; }
  void UseDiskFirst() { m_usePack = false; }
  bool IsPackFirst() const { return m_usePack; }

  static void FreeBuffer(void* data) { delete[] static_cast<char*>(data); }

private:
  std::string JoinCurrentDir(const char* name) const;
  // The name inside the pack when path lies inside the pack's folder.
  bool NameInPack(const std::string& normalizedPath, std::string& name) const;
  std::unique_ptr<char[]> ReadFromPack(const std::string& name, bool text, int& size,
                                       std::string& refusal);
  std::unique_ptr<char[]> ReadFromDisk(const std::string& path, bool text, int& size,
                                       std::string& refusal);
  std::unique_ptr<char[]> ReadWhole(const char* path, bool text, int& size, std::string& refusal);
  std::list<std::string> ListPack(const std::string& folder);
  std::string NotFoundDetail(bool lookedInPack, const std::string& name) const;

  std::string m_packPrefix; // normalised, ending in '/' unless empty
  std::string m_triedPack;  // the pack Load was last given, opened or not
  std::string m_currentDir;
  bool m_usePack = true;
  bool m_loaded = false;
};

// The names of the two packs, by index.
extern const char* const g_PackNames[2];

class CResourcePacks {
public:
  enum { GraphicsPack = 0, SoundsPack = 1, PackCount = 2 };

  // The instance, created on first use: the resource folder is "resource_path" of the
  // settings file (relative to the settings file's folder), else the settings file's folder
  // when the program named one (SetSettingsFile), else the executable's folder. The resource
  // folder stays inside the game's folder (the settings file's, or the working folder when
  // none was named): a "resource_path" that leads out of it (absolute elsewhere, climbing
  // with "..", or through a link) is refused with a warning and the default serves. The
  // resource folder becomes the data folder whose links never lead a read out of it
  // (vt::fs::SetDataFolder).
  static CResourcePacks* GetInstance();
  // The settings file the next instance reads, absolute ("appsettings.xml" in the working
  // folder until set). The game sets it once at start.
  static void SetSettingsFile(const std::string& path);
  static void Release();

  // Opens both packs from the resource folder. A pack that cannot be opened is logged and
  // leaves its reader on the folders.
  void OpenPacks();
  // The reader of pack 0 (graphics) or 1 (sounds), also when its pack is not open; null for
  // any other index.
  CPackReader* GetPack(int index);
  // The resource folder.
  std::string GetPath() const { return m_path; }
  // Points at another resource folder (tools and tests that run without "appsettings.xml");
  // OpenPacks then opens the packs there.
  void SetPath(const std::string& path);

  // Editor mode reads graphics from the disk first; game mode from the pack first. The sounds
  // reader always reads its pack first.
  void SetEditorMode(bool editor);

  CResourcePacks(const CResourcePacks&) = delete;
  CResourcePacks& operator=(const CResourcePacks&) = delete;
  ~CResourcePacks();

private:
  CResourcePacks();

  std::string m_path;
  CPackReader m_packs[PackCount];
};
