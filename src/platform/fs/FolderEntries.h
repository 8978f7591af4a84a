#pragma once
// Folder listings, folder creation and the readable-file probe under the same rule as the reads and
// writes of FileSystem.h: a folder named through the data folder whose real path, links resolved,
// leads out of it is neither listed nor created (a warning names it). The file choosers, where the
// author browses anywhere, list through ListAnyFolder, the one named exception.

#include <filesystem>
#include <string>
#include <vector>

namespace vt::fs {

struct SFolderEntry {
  std::string name; // the entry's own name, not its link's target
  bool isFolder = false;
  bool isFile = false; // a regular file (after links): never a FIFO, device or socket
  bool isLink = false; // the entry itself is a link, whatever it leads to (a walk that must
                       // not follow folder links asks)
};

// The entries of a folder in the order the system lists them; an entry that cannot be told
// (a dangling link) is neither folder nor file. Empty when the folder cannot be listed.
std::vector<SFolderEntry> ListFolder(const std::filesystem::path& folder);
// The same for a folder the author chose in a file chooser, wherever it lies.
std::vector<SFolderEntry> ListAnyFolder(const std::filesystem::path& folder);

// The names of the sub-folders, or of the regular files, of ListFolder.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);
std::vector<std::string> FileNames(const std::filesystem::path& folder);

// True for a regular file (after links) that may be read and opens: the check a caller
// makes before handing a path to a library that opens it itself (a sound decoder).
bool IsReadableFile(const std::filesystem::path& path);

// True for a regular file that is not itself a link: what a write may replace.
bool IsPlainFile(const std::filesystem::path& path);

// Creates the folder and those above it that are missing (true when it is there already).
// False, with nothing created, when it would lead out of the data folder or cannot be made;
// reason (when given) then says why.
bool CreateFolders(const std::filesystem::path& folder, std::string* reason = nullptr);

} // namespace vt::fs
