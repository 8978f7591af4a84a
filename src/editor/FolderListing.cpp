/*
 * Lists and searches folders on disk for the choosers. The listing functions share one helper that
 * filters by kind and sorts with NameLess, so their order does not depend on the file system.
 * FindEntry does its own search because it accepts entries of either kind, and NormalFolder works
 * on the path text alone.
 */
#include "editor/FolderListing.h"

#include <algorithm>

#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"

namespace stdfs = std::filesystem;

namespace vt::editor {

namespace {

enum class EKind { Folder, File };

// One pass over the folder; errors on single entries (a dangling link) skip that entry.
std::vector<std::string> List(const stdfs::path& folder, EKind kind) {
  // The choosers browse wherever the author goes: the one listing not held to the data folder.
  std::vector<std::string> names;
  for (vt::fs::SFolderEntry& entry : vt::fs::ListAnyFolder(folder))
    if ((kind == EKind::Folder && entry.isFolder) || (kind == EKind::File && entry.isFile))
      names.push_back(std::move(entry.name));
  std::sort(names.begin(), names.end(), NameLess);
  return names;
}

bool HasExtension(const std::string& name, const std::vector<std::string>& extensions) {
  // No extensions means no filter. Otherwise only the last extension counts: "a.b.xml" matches
  // ".xml", but a file named just ".xml" has no extension and does not match.
  if (extensions.empty()) return true;
  const std::string extension = stdfs::path(name).extension().string();
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const std::string& e) { return vt::fs::EqualsNoCase(extension, e); });
}

// Keeps FindEntry inside its folder: a name such as "../x" would lead out of it once joined.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

} // namespace

bool NameLess(const std::string& a, const std::string& b) {
  const std::string la = vt::fs::ToLowerAscii(a), lb = vt::fs::ToLowerAscii(b);
  // "a" comes before "B" although its byte is larger; "A" and "a" tie in lower case, so the bytes
  // put "A" first.
  return la != lb ? la < lb : a < b;
}

std::vector<std::string> ListSubFolders(const stdfs::path& folder) {
  return List(folder, EKind::Folder);
}

std::vector<std::string> ListFiles(const stdfs::path& folder,
                                   const std::vector<std::string>& extensions) {
  std::vector<std::string> files = List(folder, EKind::File);
  std::erase_if(files, [&](const std::string& name) { return !HasExtension(name, extensions); });
  return files;
}

int CountFiles(const stdfs::path& folder) { return int(List(folder, EKind::File).size()); }

bool HasSubFolders(const stdfs::path& folder) { return !ListSubFolders(folder).empty(); }

std::optional<stdfs::path> FindEntry(const stdfs::path& folder, const std::string& name) {
  if (!IsPlainName(name)) return std::nullopt;
  if (vt::fs::Exists(folder / name)) return folder / name;
  std::vector<std::string> names;
  for (vt::fs::SFolderEntry& entry : vt::fs::ListAnyFolder(folder))
    names.push_back(std::move(entry.name));
  // Several entries can differ only in case; sorting makes the pick repeatable, so "ACT" wins over
  // "Act" when "act" is asked for.
  std::sort(names.begin(), names.end(), NameLess);
  for (const std::string& entry : names)
    if (vt::fs::EqualsNoCase(entry, name)) return folder / entry;
  return std::nullopt;
}

stdfs::path NormalFolder(const stdfs::path& folder) {
  // Purely textual, without following links: "a/link/.." becomes "a" wherever the link points.
  stdfs::path normal = folder.lexically_normal();
  // "a/b/" has an empty file name; its parent is "a/b".
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

} // namespace vt::editor
