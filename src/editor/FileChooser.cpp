/*
 * Holds the state of a file dialog without drawing it: the listed folder, its entries, the
 * selection, the name field and the last error. A change of folder or filter goes through Fill,
 * which rebuilds the entries and clears the selection, so entry indexes taken earlier no longer
 * apply. Activate on a file and Ok both end in Choose, which checks the path against the disk for
 * the chooser's mode and sets the chosen path only when it passes.
 */
#include "editor/FileChooser.h"

#include "editor/FolderListing.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"

namespace stdfs = std::filesystem;

CFileChooser::CFileChooser(EMode mode, const stdfs::path& folder, std::string title,
                           std::vector<std::string> extensions)
    : CFileChooser(mode, folder, std::move(title),
                   std::vector<SFileFilter>{{"", std::move(extensions)}}) {}

CFileChooser::CFileChooser(EMode mode, const stdfs::path& folder, std::string title,
                           std::vector<SFileFilter> filters)
    : m_mode(mode), m_title(std::move(title)), m_filters(std::move(filters)) {
  // Fill indexes m_filters without a check, so there must be at least one; the empty filter lists
  // every file.
  if (m_filters.empty()) m_filters.push_back({});
  if (!m_filters.front().extensions.empty())
    m_defaultExtension = m_filters.front().extensions.front();
  // Comes last because Fill reads the filters.
  SetFolder(folder);
}

std::string CFileChooser::FilterText(int index) const {
  if (index < 0 || index >= int(m_filters.size())) return {};
  const SFileFilter& filter = m_filters[size_t(index)];
  std::string text;
  // Extensions ".xml" and ".anf" give "*.xml;*.anf"; under the name "Data" the result is "Data
  // (*.xml;*.anf)".
  for (const std::string& e : filter.extensions) text += (text.empty() ? "*" : ";*") + e;
  if (text.empty()) text = "*.*";
  return filter.name.empty() ? text : filter.name + " (" + text + ")";
}

void CFileChooser::SelectFilter(int index) {
  if (index < 0 || index >= int(m_filters.size()) || index == m_filter) return;
  m_filter = index;
  Fill();
}

void CFileChooser::SetFolder(const stdfs::path& folder) {
  m_folder = vt::editor::NormalFolder(folder);
  Fill();
}

void CFileChooser::Fill() {
  m_entries.clear();
  if (m_folder.has_relative_path()) m_entries.push_back({CFolderView::kParentEntry, true});
  for (std::string& name : vt::editor::ListSubFolders(m_folder))
    m_entries.push_back({std::move(name), true});
  for (std::string& name : vt::editor::ListFiles(m_folder, m_filters[size_t(m_filter)].extensions))
    m_entries.push_back({std::move(name), false});
  m_selected = -1;
}

void CFileChooser::Select(int index) {
  m_selected = index >= 0 && index < int(m_entries.size()) ? index : -1;
  // Selecting a folder leaves the field alone, so a name typed for saving survives browsing.
  if (m_selected >= 0 && !m_entries[size_t(m_selected)].folder)
    m_fileName = m_entries[size_t(m_selected)].name;
}

bool CFileChooser::Activate(int index) {
  if (index < 0 || index >= int(m_entries.size())) return false;
  // A copy, because SetFolder rebuilds m_entries.
  const SEntry entry = m_entries[size_t(index)];
  m_error.clear();
  if (entry.folder) {
    SetFolder(entry.name == CFolderView::kParentEntry ? m_folder.parent_path()
                                                      : m_folder / entry.name);
    return false;
  }
  return Choose(m_folder / entry.name);
}

// The field as a path: relative names (with either separator) start at the shown folder.
stdfs::path CFileChooser::Resolve(const std::string& text) const {
  const stdfs::path typed(vt::fs::NormalizePath(text));
  return vt::editor::NormalFolder(typed.is_absolute() ? typed : m_folder / typed);
}

bool CFileChooser::Ok() {
  m_error.clear();
  if (m_fileName.empty()) return false;
  stdfs::path path = Resolve(m_fileName);
  // Looked up before the default extension is added: an existing "notes" is taken as it is, and
  // only when it is missing does the name become "notes.xml".
  const auto found = vt::fs::FindNoCase(path);
  if (found && vt::fs::IsFolder(*found)) {
    SetFolder(*found);
    m_fileName.clear();
    return false;
  }
  if (!found && !m_defaultExtension.empty() && !path.has_extension()) path += m_defaultExtension;
  return Choose(path);
}

bool CFileChooser::Choose(const stdfs::path& file) {
  const auto found = vt::fs::FindNoCase(file);
  if (found && !vt::fs::IsFile(*found)) {
    m_error = file.filename().string() + "\nThis is not a file.";
    return false;
  }
  if (m_mode == EMode::Open && !found) {
    m_error = file.filename().string() + "\nFile not found.\nCheck the file name and try again.";
    return false;
  }
  if (m_mode == EMode::Save && !found) {
    // A new file needs an existing folder, whose spelling on disk is then used in the chosen path.
    const auto folder = vt::fs::FindNoCase(file.parent_path());
    if (!folder || !vt::fs::IsFolder(*folder)) {
      m_error =
          file.parent_path().string() + "\nPath does not exist.\nCheck the path and try again.";
      return false;
    }
    m_chosen = *folder / file.filename();
  } else {
    // Open mode without a match has already returned, so found holds a value here.
    m_chosen = *found;
  }
  SetFolder(m_chosen.parent_path());
  m_fileName = m_chosen.filename().string();
  return true;
}
