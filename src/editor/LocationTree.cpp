/*
 * Holds the editor's list of acts and locations and decides which location is current. Fill reads
 * two folder levels into the act list, and Contains then checks items against that list, not the
 * disk. HasSelectionChanged moves the current item into a single previous slot, and
 * RevertSelection copies it back.
 */
#include "editor/LocationTree.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"

namespace {

std::vector<std::string> SortedSubFolders(const std::filesystem::path& folder) {
  std::vector<std::string> names = vt::fs::FolderNames(folder);
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace

void CLocationTree::Fill(const std::string& locationsFolder, const SLocationTreeItem& open) {
  // Everything is emptied before the arguments are used, so neither may refer to this tree's own
  // Folder() or Current().
  Clear();
  m_folder = locationsFolder;
  for (const std::string& act : SortedSubFolders(locationsFolder)) {
    const std::filesystem::path actFolder = std::filesystem::path(locationsFolder) / act;
    // An act folder that leads out of the data folder is no act of the data: not listed.
    if (vt::fs::StaysInDataFolder(actFolder, "listed"))
      m_acts.push_back({act, SortedSubFolders(actFolder)});
  }
  // Matched by whole names: a location of "Akt 10" never preselects "Akt 1".
  if (Contains(open)) m_current = open;
}

void CLocationTree::Clear() {
  m_folder.clear();
  m_acts.clear();
  m_current = {};
  m_previous = {};
}

bool CLocationTree::Contains(const SLocationTreeItem& item) const {
  // The first act with the name decides. An item with an act but no location matches nothing.
  for (const SLocationTreeAct& act : m_acts)
    if (act.name == item.act)
      return std::find(act.locations.begin(), act.locations.end(), item.location) !=
             act.locations.end();
  return false;
}

bool CLocationTree::HasSelectionChanged(const SLocationTreeItem& chosen) {
  if (chosen.Empty() || chosen == m_current || !Contains(chosen)) return false;
  m_previous = m_current;
  m_current = chosen;
  return true;
}

// One step only: both slots are equal afterwards, so a second call changes nothing.
void CLocationTree::RevertSelection() { m_current = m_previous; }

std::string CLocationTree::LocationFolder(const SLocationTreeItem& item) const {
  return (std::filesystem::path(m_folder) / item.act / item.location).string();
}
