/*
 * Reads the game's files from packs and from loose folders, trying one and then the other.
 * CResourcePacks settles the resource folder when its instance is made; OpenPacks then tries to
 * load a CPackReader for each name in g_PackNames. A reader turns a path into a name inside its
 * pack with NameInPack, and m_usePack decides which place is asked first. Binary and text reads
 * share ReadWhole, where a refusal string tells a file that was found but not taken from one that
 * is missing. CFileFinder walks disk folders for the listings.
 */
#include "foundation/ResourcePacks.h"
#include "foundation/FoundationSingletons.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "foundation/AppConfig.h"
#include "platform/DataLimits.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"
#include "platform/pack/SkippedEntries.h"

namespace stdfs = std::filesystem;

// OpenPacks loads name i into m_packs[i], so the order here must agree with the pack indices that
// GetPack and SetEditorMode use.
const char* const g_PackNames[2] = {"graphics.pac", "sounds.pac"};

namespace {

// Whole files are handed out with an int size, and the text form adds one byte.
constexpr size_t kMaxFileSize = size_t(INT_MAX) - 1;

// The bound of the file's kind, never above what an int size holds.
vt::limits::SFileBound BoundFor(const std::string& path) {
  vt::limits::SFileBound bound = vt::limits::FileBoundFor(path);
  bound.maxBytes = std::min<std::uint64_t>(bound.maxBytes, kMaxFileSize);
  return bound;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         vt::fs::EqualsNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CFileFinder

struct CFileFinder::SSearch {
  // The whole listing is taken at once by FindFirst, so files added or removed during the walk do
  // not disturb it.
  std::vector<vt::fs::SFolderEntry> entries;
  // Index of the current entry; it is within entries whenever m_valid is true.
  size_t at = 0;
};

CFileFinder::CFileFinder() = default;
CFileFinder::~CFileFinder() = default;

// Drops any earlier search first, so a failed call leaves the finder with no current entry rather
// than the old one. An empty folder gives false just like a missing one.
bool CFileFinder::FindFirst(const char* dir) {
  Close();
  if (dir == nullptr) return false;
  std::string path = vt::fs::NormalizePath(dir);
  auto folder = vt::fs::FindNoCase(path.empty() ? std::string(".") : path);
  // ListFolder judges the folder (and says when it leads out of the data folder).
  if (!folder) return false;
  m_search = std::make_unique<SSearch>();
  m_search->entries = vt::fs::ListFolder(*folder);
  m_valid = !m_search->entries.empty();
  return m_valid;
}

bool CFileFinder::FindNext() {
  if (!m_valid) return false;
  // Past the last entry m_valid turns false, and the check above then stops later calls from
  // moving the index further.
  m_valid = ++m_search->at < m_search->entries.size();
  return m_valid;
}

bool CFileFinder::IsDirectory() const {
  // m_valid is tested first because it also vouches for m_search, which is null before FindFirst
  // and after Close.
  return m_valid && m_search->entries[m_search->at].isFolder;
}

std::string CFileFinder::GetName() const {
  return m_valid ? m_search->entries[m_search->at].name : std::string();
}

void CFileFinder::Close() {
  m_search.reset();
  m_valid = false;
}

// ---------------------------------------------------------------------------------------------
// CPackReader

CPackReader::CPackReader() = default;

bool CPackReader::Load(const char* packPath) {
  // Kept even when the load fails, so that NotFoundDetail can name a pack that is on disk but did
  // not open.
  m_triedPack = packPath ? packPath : "";
  if (!CFileLibrary::Load(packPath, 4096)) return false;
  std::string path = vt::fs::NormalizePath(packPath);
  size_t slash = path.rfind('/');
  // The folder part with its final slash: "data/graphics.pac" gives "data/", and a bare
  // "graphics.pac" gives an empty prefix.
  m_packPrefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  m_loaded = true;
  return true;
}

void CPackReader::SetCurrentDir(const char* dir) { m_currentDir = dir ? dir : ""; }

std::string CPackReader::JoinCurrentDir(const char* name) const {
  std::string relative = name ? name : "";
  // Without a current folder the name goes through as given, so it may also be a full path.
  if (m_currentDir.empty()) return relative;
  // A name relative to the current folder never reaches outside it (see ConfineInside).
  return m_currentDir + "/" + vt::fs::ConfineInside(relative);
}

// Turns a path into the name of an entry. With the prefix "data/", "Data/ui/a.png" gives
// "ui/a.png" and "data" gives the empty name, which stands for the pack's top folder.
// "database/a.png" does not match, since the prefix ends in a slash. The name is meaningful only
// when the result is true.
bool CPackReader::NameInPack(const std::string& normalizedPath, std::string& name) const {
  // The pack's folder itself, written without its final separator, is the pack's top.
  if (!m_packPrefix.empty() && normalizedPath.size() + 1 == m_packPrefix.size() &&
      StartsWithNoCase(m_packPrefix, normalizedPath)) {
    name.clear();
    return true;
  }
  // An empty prefix matches any path, so for a pack in the working folder the check on the
  // remaining name decides alone.
  if (!StartsWithNoCase(normalizedPath, m_packPrefix)) return false;
  name = normalizedPath.substr(m_packPrefix.size());
  // What is left must stay inside the pack's folder: a pack in the working folder never
  // answers for an absolute path or one that climbs out with "..".
  return name.empty() || vt::fs::IsSafeRelative(name);
}

// Null with an empty refusal means the pack gave nothing, and the caller may go on to report a
// missing file. Null with a refusal means the entry is there but was too large or damaged. size is
// written only on success.
std::unique_ptr<char[]> CPackReader::ReadFromPack(const std::string& name, bool text, int& size,
                                                  std::string& refusal) {
  // The empty name is the pack's top folder, which can be listed but not read.
  if (name.empty()) return nullptr;
  auto file = OpenFile(name);
  if (!file) return nullptr;
  const int length = file->GetSize();
  // The size the entry declares is checked before anything is allocated or inflated.
  const vt::limits::SFileBound bound = BoundFor(name);
  if (uint64_t(length) > bound.maxBytes) {
    refusal = vt::limits::TooLargeReason(uint64_t(length), bound);
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CPackReader::ReadFileFromPath",
           "Pack \"%s\": \"%s\" is not read: %s", GetPackName().c_str(), name.c_str(),
           refusal.c_str());
    return nullptr;
  }
  // An entry of length 0 still gets a non-null buffer, so null keeps meaning that nothing was
  // read. The text form has one byte more for its NUL.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(length) + (text ? 1 : 0)]);
  if (!buffer) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackReader::ReadFileFromPath",
           "No memory for \"%s\" (%d bytes) from pack \"%s\"", name.c_str(), length,
           GetPackName().c_str());
    return nullptr;
  }
  // A short read throws the whole buffer away; a caller never gets a file that is partly filled
  // in.
  if (file->Read(buffer.get(), length) != length) { // logged by Read
    refusal = "it is damaged in pack \"" + GetPackName() + "\"";
    return nullptr;
  }
  if (text) buffer[size_t(length)] = '\0';
  // The text size counts the NUL: a 10-byte entry comes back as 11.
  size = length + (text ? 1 : 0);
  return buffer;
}

std::unique_ptr<char[]> CPackReader::ReadFromDisk(const std::string& path, bool text, int& size,
                                                  std::string& refusal) {
  size_t length = 0;
  std::string why;
  // The bound passed here never exceeds INT_MAX - 1, so the length and the extra text byte
  // together still fit the int size.
  auto buffer =
      vt::fs::ReadWholeFileBuffer(path, text ? 1 : 0, BoundFor(path).maxBytes, length, &why);
  if (buffer) size = int(length) + (text ? 1 : 0);
  // refusal is overwritten only when the disk has a reason of its own. If the file is simply not
  // on disk, the reason the pack gave before stays and is the one reported.
  if (!why.empty()) refusal = why;
  return buffer;
}

// The one route for whole files. The preferred place is read first and the other is tried when it
// yields no buffer, even if the first refused the file, so a damaged pack entry can be replaced by
// a loose file. The player is told of a failure only after both places have had their turn.
std::unique_ptr<char[]> CPackReader::ReadWhole(const char* path, bool text, int& size,
                                               std::string& refusal) {
  const std::string normalized = vt::fs::NormalizePath(path);
  std::string name;
  const bool packUsable = m_loaded && NameInPack(normalized, name);
  std::unique_ptr<char[]> buffer;
  if (m_usePack && packUsable) buffer = ReadFromPack(name, text, size, refusal);
  if (!buffer) buffer = ReadFromDisk(normalized, text, size, refusal);
  // Reached with the disk preferred; with the pack preferred it has already been asked above.
  if (!buffer && !m_usePack && packUsable) buffer = ReadFromPack(name, text, size, refusal);
  if (buffer) {
    // The first place may have refused the file before the second delivered it; that reason no
    // longer applies.
    refusal.clear();
  } else if (refusal.empty()) {
    VT_LOG(nullptr, INFO_LOG_LEVEL, "CPackReader::ReadFileFromPath", "File not found (%s): \"%s\"",
           packUsable ? (m_usePack ? "pack, then disk" : "disk, then pack") : "disk", path);
    vt::log::TellUnreadableFile(path, NotFoundDetail(packUsable, name));
  } else {
    vt::log::TellUnreadableFile(path, refusal);
  }
  return buffer;
}

// Where a file found nowhere was looked for, for the one line the game alone says of it.
std::string CPackReader::NotFoundDetail(bool lookedInPack, const std::string& name) const {
  // The path that was tried is used rather than the open pack's name, because there may be no open
  // pack; only its last part is shown.
  const std::string pack = stdfs::path(m_triedPack).filename().string();
  // An entry the pack holds but could not take (encrypted, say) is not a missing file.
  if (lookedInPack) {
    if (const std::string problem = vt::pack::SkippedEntryProblem(GetPackName(), name);
        !problem.empty())
      return "its entry in \"" + pack + "\" " + problem + ", and it is not in the folders";
    return "it is neither in \"" + pack + "\" nor in the folders";
  }
  // A game of folders alone has no pack to blame.
  if (!m_loaded && !m_triedPack.empty() && vt::fs::FindNoCase(m_triedPack))
    return "it is not in the folders, and \"" + pack + "\" could not be opened";
  return "it is missing";
}

// The caller owns the returned buffer. It comes from new char[], so it has to be freed with
// delete[] through a char pointer, not through the void pointer. On failure *data is null and
// *size keeps its value.
void* CPackReader::ReadFileFromPath(const char* path, void** data, int* size,
                                    std::string* refusal) {
  if (refusal != nullptr) refusal->clear();
  if (path == nullptr || data == nullptr || size == nullptr) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackReader::ReadFileFromPath",
           "Called without a path or without room for the result");
    if (data) *data = nullptr;
    return nullptr;
  }
  *data = nullptr;
  // Reading into a local keeps the caller's size untouched until the buffer is certain.
  int length = *size;
  std::string why;
  auto buffer = ReadWhole(path, false, length, why);
  // Also copied on success, when ReadWhole has left it empty.
  if (refusal != nullptr) *refusal = why;
  if (!buffer) return nullptr;
  *size = length;
  *data = buffer.release();
  return *data;
}

// Works as ReadFileFromPath does, but the buffer ends in a NUL that the size includes. The reason
// for a refusal goes to the player's notice and is not handed back.
char* CPackReader::ReadTextFileFromPath(const char* path, char** text, int* size) {
  if (path == nullptr || text == nullptr || size == nullptr) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CPackReader::ReadTextFileFromPath",
           "Called without a path or without room for the result");
    if (text) *text = nullptr;
    return nullptr;
  }
  *text = nullptr;
  int length = *size;
  std::string why;
  auto buffer = ReadWhole(path, true, length, why);
  if (!buffer) return nullptr;
  *size = length;
  *text = buffer.release();
  return *text;
}

bool CPackReader::HasFile(const char* name) {
  if (name == nullptr) return false;
  const std::string normalized = vt::fs::NormalizePath(JoinCurrentDir(name));
  std::string inPack;
  // The pack is asked first whatever m_usePack says, since the order cannot change a yes or no
  // answer. The pack's top folder, an empty name, does not count as a file.
  if (m_loaded && NameInPack(normalized, inPack) && !inPack.empty() && OpenFile(inPack))
    return true;
  const auto path = vt::fs::FindNoCase(normalized);
  return path && vt::fs::IsFile(*path);
}

// Follows the same order of places as ReadWhole but applies no bound, so a size can come back for
// a pack entry that ReadWhole would refuse as too large.
std::optional<uint64_t> CPackReader::FileSizeFromPath(const char* path) {
  if (path == nullptr) return std::nullopt;
  const std::string normalized = vt::fs::NormalizePath(path);
  std::string name;
  const bool packUsable = m_loaded && NameInPack(normalized, name) && !name.empty();
  auto inPack = [&]() -> std::optional<uint64_t> {
    if (!packUsable) return std::nullopt;
    const auto file = OpenFile(name);
    if (!file) return std::nullopt;
    return uint64_t(file->GetSize());
  };
  auto onDisk = [&]() -> std::optional<uint64_t> {
    const auto found = vt::fs::FindNoCase(normalized);
    return found ? vt::fs::FileSize(*found) : std::nullopt;
  };
  std::optional<uint64_t> size = m_usePack ? inPack() : onDisk();
  // The second place is asked only when the first has no size at all. A file of 0 bytes has one,
  // so it ends the search.
  if (!size) size = m_usePack ? onDisk() : inPack();
  return size;
}

std::optional<uint64_t> CPackReader::FileSize(const char* name) {
  if (name == nullptr) return std::nullopt;
  return FileSizeFromPath(JoinCurrentDir(name).c_str());
}

std::string CPackReader::ReadFileStart(const char* name, size_t bytes, std::string* refusal) {
  if (refusal != nullptr) refusal->clear();
  if (name == nullptr) return {};
  const std::string normalized = vt::fs::NormalizePath(JoinCurrentDir(name));
  // ReadStart takes an int, so larger requests are cut to INT_MAX before the conversion.
  bytes = std::min<size_t>(bytes, INT_MAX);
  std::string inPack;
  const bool packUsable = m_loaded && NameInPack(normalized, inPack) && !inPack.empty();
  auto fromPack = [&]() -> std::string {
    const auto file = packUsable ? OpenFile(inPack) : nullptr;
    if (!file) return {};
    // The string is made at the full requested size and then cut to what was read: asking for 64
    // bytes of a 20-byte entry gives 20. A failed read gives an empty string.
    std::string start(bytes, '\0');
    const int got = file->ReadStart(start.data(), int(bytes));
    start.resize(got > 0 ? size_t(got) : 0);
    return start;
  };
  // The file layer finds, judges and opens it as a whole read would, and tells the read hook.
  auto fromDisk = [&]() -> std::string {
    std::string why;
    std::string start = vt::fs::ReadFileStart(normalized, bytes, &why);
    if (!why.empty() && refusal != nullptr) *refusal = why;
    return start;
  };
  std::string start = m_usePack ? fromPack() : fromDisk();
  // An empty string is the only sign of failure here, so a file that is truly empty in the first
  // place also sends the search on to the second. This differs from FileSizeFromPath, which stops
  // at a size of 0.
  if (start.empty()) start = m_usePack ? fromDisk() : fromPack();
  // With the disk asked first, its reason may be left over although the pack then supplied the
  // bytes.
  if (!start.empty() && refusal != nullptr) refusal->clear();
  return start;
}

void* CPackReader::ReadFile(const char* name, void** data, int* size, std::string* refusal) {
  // Null is passed on so that ReadFileFromPath logs the misuse; JoinCurrentDir would turn it into
  // an empty name and hide it.
  if (name == nullptr) return ReadFileFromPath(nullptr, data, size, refusal);
  return ReadFileFromPath(JoinCurrentDir(name).c_str(), data, size, refusal);
}

char* CPackReader::ReadTextFile(const char* name, char** text, int* size) {
  if (name == nullptr) return ReadTextFileFromPath(nullptr, text, size);
  return ReadTextFileFromPath(JoinCurrentDir(name).c_str(), text, size);
}

std::list<std::string> CPackReader::ListPack(const std::string& folder) {
  std::list<std::string> names;
  const SItemList* items = ListItems(folder);
  // The names are copied into strings before FreeListing, because the listing belongs to the
  // library. A folder the pack does not know gives a null listing and so an empty list.
  for (int i = 0; items && i < items->count; ++i) names.emplace_back(items->names[i]);
  FreeListing();
  return names;
}

std::list<std::string> CPackReader::ListFiles(const char* subdir) {
  // A null subdir lists the current folder itself.
  return ListFilesFromPath(JoinCurrentDir(subdir ? subdir : "").c_str());
}

// The first place with any names wins and the two are not merged: in pack-first order, loose files
// beside a folder that the pack also holds do not appear.
std::list<std::string> CPackReader::ListFilesFromPath(const char* path) {
  if (path == nullptr) return {};
  const std::string normalized = vt::fs::NormalizePath(path);
  std::string folder;
  // Only a path inside the pack's folder lists the pack: "sound" never lists "sounds/".
  const bool packUsable = m_loaded && NameInPack(normalized, folder);
  if (m_usePack && packUsable) {
    auto names = ListPack(folder);
    if (!names.empty()) return names;
  }
  std::list<std::string> names;
  CFileFinder finder;
  // Disk folders get a final "/" so a caller can tell them from files in the same list: a folder
  // "save" appears as "save/".
  for (bool more = finder.FindFirst(normalized.c_str()); more; more = finder.FindNext())
    names.push_back(finder.IsDirectory() ? finder.GetName() + "/" : finder.GetName());
  if (!names.empty() || !packUsable) return names;
  return ListPack(folder);
}

// ---------------------------------------------------------------------------------------------
// CResourcePacks

namespace {
std::string g_settingsFile;
} // namespace

// The constructor reads this once, so it must be set before the first GetInstance; a later change
// takes effect only when a new instance is made.
void CResourcePacks::SetSettingsFile(const std::string& path) { g_settingsFile = path; }

namespace {

// "resource_path" as a folder inside the game's folder (the settings file's folder), or
// nothing when it leads out of it: an absolute folder elsewhere, one climbing out with "..",
// or one reached through a link that leads out. The game's data, and the logs written
// beside it, stay in the folder the player started the game on.
std::optional<std::string> ResourceFolderInside(const stdfs::path& gameFolder,
                                                const std::string& given) {
  const std::string normalized = vt::fs::NormalizePath(given);
  stdfs::path folder;
  if (!normalized.empty() && normalized.front() == '/') {
    // An absolute path is not refused outright. It goes through the same LiesInside test below and
    // passes when it points into the game's folder.
    folder = stdfs::path(normalized).lexically_normal();
  } else {
    const auto inside = vt::fs::ResolveInside(normalized);
    if (!inside) return std::nullopt;
    // With the game folder "/games/v", a given "data" becomes "/games/v/data". When no settings
    // file was named, the path stays relative to the working folder.
    folder = gameFolder.empty() ? stdfs::path(*inside) : gameFolder / *inside;
    if (folder.empty()) folder = "."; // the working folder itself
  }
  // Resolving the text alone cannot see links, so the folder is judged once more here, whichever
  // way it was written.
  if (!vt::fs::LiesInside(folder, gameFolder.empty() ? stdfs::path(".") : gameFolder))
    return std::nullopt;
  std::string result = folder.lexically_normal().string();
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

} // namespace

// Chooses the resource folder in three steps: an accepted "resource_path", else the folder of a
// named settings file, else the executable's folder. A settings file that does not load or lacks
// the entry leaves given empty, which is treated as no wish rather than an error.
CResourcePacks::CResourcePacks() {
  CAppConfig* config = CAppConfig::GetInstance();
  CStringList values;
  const std::string settings = g_settingsFile.empty() ? "appsettings.xml" : g_settingsFile;
  std::string given;
  if (config->Load(settings) == XML_SUCCESS &&
      config->GetStrings("resource_path", values) == XML_SUCCESS && !values.empty())
    given = values.front();
  // The game's folder: the settings file's own, or the working folder when none was named.
  const stdfs::path gameFolder =
      g_settingsFile.empty() ? stdfs::path() : stdfs::path(g_settingsFile).parent_path();
  // Remembered rather than logged at once, because the warning names the folder used in the end,
  // which is not known until the fallbacks below have run.
  bool refused = false;
  if (!given.empty()) {
    const auto inside = ResourceFolderInside(gameFolder, given);
    refused = !inside;
    if (inside) m_path = *inside;
  }
  // A settings file named without a folder has an empty parent path, so m_path stays empty here
  // and the executable's folder is taken next.
  if (m_path.empty() && !g_settingsFile.empty()) {
    m_path = gameFolder.lexically_normal().string();
    while (m_path.size() > 1 && m_path.back() == '/') m_path.pop_back();
  }
  const bool fromExecutable = m_path.empty();
  if (fromExecutable) m_path = vt::fs::ExecutableFolder().string();
  if (refused)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CResourcePacks::CResourcePacks",
           "%s: \"resource_path\" \"%s\" leads out of the game's folder \"%s\"; resources are "
           "read from \"%s\"",
           settings.c_str(), given.c_str(), gameFolder.empty() ? "." : gameFolder.c_str(),
           m_path.c_str());
  else if (fromExecutable)
    VT_LOG(nullptr, INFO_LOG_LEVEL, "CResourcePacks::CResourcePacks",
           "No \"resource_path\" in \"appsettings.xml\"; resources are read from \"%s\"",
           m_path.c_str());
  // Comes after the last fallback, so the file layer gets the final folder; OpenPacks relies on it
  // when it asks StaysInDataFolder.
  vt::fs::SetDataFolder(m_path);
}

// Takes back what the constructor or SetPath gave the file layer, so the setting does not outlive
// this object.
CResourcePacks::~CResourcePacks() { vt::fs::SetDataFolder({}); }

// Moves the folder for later use but leaves the pack readers alone; OpenPacks has to run again to
// load packs from the new place.
void CResourcePacks::SetPath(const std::string& path) {
  m_path = path;
  vt::fs::SetDataFolder(m_path);
}

using ResourcePacksInstance = vt::CSingleInstance<CResourcePacks, vt::singletons::kResourcePacks>;

CResourcePacks* CResourcePacks::GetInstance() {
  return ResourcePacksInstance::Get([] { return new CResourcePacks(); });
}

void CResourcePacks::Release() { ResourcePacksInstance::Release(); }

void CResourcePacks::OpenPacks() {
  auto folder = vt::fs::FindNoCase(m_path.empty() ? std::string(".") : m_path);
  // A missing folder is logged but does not end the call; each pack is still tried and reported
  // below.
  if (!folder || !vt::fs::IsFolder(*folder))
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CResourcePacks::OpenPacks",
           "The resource folder \"%s\" does not exist", m_path.c_str());
  for (int i = 0; i < PackCount; ++i) {
    std::string packPath =
        m_path.empty() ? std::string(g_PackNames[i]) : m_path + "/" + g_PackNames[i];
    // A pack that is a link leading out of the resource folder is not opened.
    const auto pack = vt::fs::FindNoCase(packPath);
    // Skipped before Load, so a fresh reader stays without a pack and serves its files from
    // folders. It has no tried pack either, so NotFoundDetail calls a file simply missing.
    if (pack && !vt::fs::StaysInDataFolder(*pack, "opened")) continue;
    // Tried even when no pack was found on disk, so the reader still records the path it looked
    // for.
    if (m_packs[i].Load(packPath.c_str())) {
      VT_LOG(nullptr, INFO_LOG_LEVEL, "CResourcePacks::OpenPacks", "Opened \"%s\": %d files",
             packPath.c_str(), m_packs[i].GetFileCount());
    } else {
      VT_LOG(nullptr, INFO_LOG_LEVEL, "CResourcePacks::OpenPacks",
             "\"%s\" is not open: its files are read from folders", packPath.c_str());
      // A game of loose folders has no packs; one that is there but does not open is damaged.
      if (pack) vt::log::TellUnreadableFile(pack->string(), "it is not a pack that opens");
    }
  }
}

// The pointer leads into this object, so it must not be kept past Release.
CPackReader* CResourcePacks::GetPack(int index) {
  if (index < 0 || index >= PackCount) return nullptr;
  return &m_packs[index];
}

// Only the graphics reader changes its order. With the disk first, a picture just edited in the
// folders is seen ahead of the copy in the pack, which still serves files that have no loose
// version.
void CResourcePacks::SetEditorMode(bool editor) {
  if (editor)
    m_packs[GraphicsPack].UseDiskFirst();
  else
    m_packs[GraphicsPack].UsePackFirst();
}
