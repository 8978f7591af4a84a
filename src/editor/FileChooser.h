#pragma once
// The file chooser: the entries of a current folder (".." first, then the sub-folders, then
// the files that pass the filter, each group sorted by name) and a file-name field. Selecting
// a file copies its name into the field; double-clicking a folder enters it and a file
// chooses it. "OK" takes the field: a folder name enters that folder, a name without an
// extension gets the default one, and names are looked up without regard to case. To open,
// the file must exist; to save, an existing file whose name differs only in case is the one
// replaced.
//
// The chooser starts in a folder the caller gives (the editor's working folder), never in the
// process's working directory; after "OK" Folder() is the chosen file's folder, which the
// editor keeps as its working folder. The model holds no widgets: DrawFileChooser draws it.

#include <filesystem>
#include <string>
#include <vector>

#include "editor/FolderChooser.h"

// One entry of the "Files of type" list: its name as shown and the extensions it lists
// (empty: every file).
struct SFileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

class CFileChooser {
public:
  enum class EMode { Open, Save };
  struct SEntry {
    std::string name;
    bool folder = false;
  };

  // extensions: ".xml" and the like (the first is the default one); empty lists every file.
  CFileChooser(EMode mode, const std::filesystem::path& folder, std::string title,
               std::vector<std::string> extensions);
  // Several filters, the first chosen; the first extension of the first filter is the
  // default one, whichever filter is chosen.
  CFileChooser(EMode mode, const std::filesystem::path& folder, std::string title,
               std::vector<SFileFilter> filters);

  EMode Mode() const { return m_mode; }
  const std::string& Title() const { return m_title; }
  const std::filesystem::path& Folder() const { return m_folder; }
  const std::vector<SEntry>& Entries() const { return m_entries; }
  // The chosen filter as shown: "*.xml" (or "*.*"), after its name when it has one.
  std::string FilterText() const { return FilterText(m_filter); }
  std::string FilterText(int index) const;
  const std::vector<SFileFilter>& Filters() const { return m_filters; }
  int FilterIndex() const { return m_filter; }
  // Lists the folder again through another filter.
  void SelectFilter(int index);

  int Selected() const { return m_selected; }
  void Select(int index);
  // A folder is entered; a file is chosen as by "OK". True when the file was chosen.
  bool Activate(int index);

  std::string& FileName() { return m_fileName; }
  // Takes the field; true when a file was chosen (Chosen() holds it). Otherwise Error() says
  // why, or is empty when the field named a folder that is now shown.
  bool Ok();
  const std::filesystem::path& Chosen() const { return m_chosen; }
  const std::string& Error() const { return m_error; }

  void SetFolder(const std::filesystem::path& folder);

private:
  void Fill();
  bool Choose(const std::filesystem::path& file);
  std::filesystem::path Resolve(const std::string& text) const;

  EMode m_mode;
  std::filesystem::path m_folder;
  std::string m_title;
  std::vector<SFileFilter> m_filters;
  int m_filter = 0;
  std::string m_defaultExtension;
  std::vector<SEntry> m_entries;
  std::string m_fileName;
  std::filesystem::path m_chosen;
  std::string m_error;
  int m_selected = -1;
};

// The chooser's window: the folder, the entries ("[name]" for folders), the name field, the
// filter, "OK" and "Cancel". Ok when a file was chosen this frame, Cancel when dismissed.
EChooserResult DrawFileChooser(CFileChooser& chooser);
