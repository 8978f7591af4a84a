#pragma once
// Plain listings of a folder on disk for the editor's choosers and tools: sub-folders and
// files, sorted by name without regard to case (so every file system shows the same order),
// and look-ups that ignore case because the data was written for a case-insensitive file
// system. Every call takes its folder explicitly; none reads the process's working directory.
// An unreadable or missing folder lists as empty.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vt::editor {

// Name order: ASCII case ignored, ties broken by the exact bytes so the order is total.
bool NameLess(const std::string& a, const std::string& b);

// The names of the folder's sub-folders (symbolic links to folders count), sorted by name.
std::vector<std::string> ListSubFolders(const std::filesystem::path& folder);

// The names of the folder's plain files, sorted by name. With extensions given (".xml",
// ".anf"; matched without regard to case) only files with one of them are listed.
std::vector<std::string> ListFiles(const std::filesystem::path& folder,
                                   const std::vector<std::string>& extensions = {});

// The number of plain files in the folder; sub-folders never count.
int CountFiles(const std::filesystem::path& folder);

bool HasSubFolders(const std::filesystem::path& folder);

// The entry of the folder named `name`: the exact name when it exists, else the first entry
// (in name order) whose name matches without regard to case. Empty when none does, or when
// the name is not a plain entry name (empty, ".", "..", or holding a separator).
std::optional<std::filesystem::path> FindEntry(const std::filesystem::path& folder,
                                               const std::string& name);

// The folder as a normal path ("." and ".." segments resolved) without a trailing separator;
// the root stays "/". Never made absolute against the process's working directory.
std::filesystem::path NormalFolder(const std::filesystem::path& folder);

} // namespace vt::editor
