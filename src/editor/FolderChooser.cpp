/*
 * Models a folder dialog in which browsing and choosing are separate steps. Enter moves the list
 * to another folder, while Ok only records the selected entry's name, and ChosenPath joins that
 * name to the current folder when asked. SetFolder therefore also changes what ChosenPath returns.
 */
#include "editor/FolderChooser.h"

#include "editor/FolderListing.h"

namespace stdfs = std::filesystem;

CFolderView::CFolderView(const stdfs::path& folder, std::string prompt)
    : m_prompt(std::move(prompt)) {
  SetFolder(folder);
}

void CFolderView::Fill() {
  m_entries.clear();
  if (m_folder.has_relative_path()) m_entries.push_back(kParentEntry);
  for (std::string& name : vt::editor::ListSubFolders(m_folder))
    m_entries.push_back(std::move(name));
  m_selected = -1;
}

void CFolderView::Select(int index) {
  m_selected = index >= 0 && index < int(m_entries.size()) ? index : -1;
}

bool CFolderView::Enter(int index) {
  if (index < 0 || index >= int(m_entries.size())) return false;
  const std::string& entry = m_entries[size_t(index)];
  if (entry == kParentEntry) {
    SetFolder(m_folder.parent_path());
    return true;
  }
  // Built before SetFolder, which rebuilds the list that entry refers into.
  const stdfs::path target = m_folder / entry;
  if (!vt::editor::HasSubFolders(target)) return false;
  SetFolder(target);
  return true;
}

bool CFolderView::Ok() {
  if (m_selected < 0) return false;
  SetChosenFolder(m_entries[size_t(m_selected)]);
  return true;
}

stdfs::path CFolderView::ChosenPath() const {
  if (m_chosen.empty()) return {};
  // Choosing ".." in "/data/acts" gives "/data".
  return vt::editor::NormalFolder(m_folder / m_chosen);
}

void CFolderView::SetFolder(const stdfs::path& folder) {
  m_folder = vt::editor::NormalFolder(folder);
  Fill();
}

void CFolderView::SetChosenFolder(const std::string& name) {
  m_chosen = name;
  // The size test keeps a lone "/"; "acts//" becomes "acts".
  while (m_chosen.size() > 1 && (m_chosen.back() == '/' || m_chosen.back() == '\\'))
    m_chosen.pop_back();
}
