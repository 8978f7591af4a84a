#pragma once
// The folder chooser (`CFolderView`): a list of the sub-folders of a current folder, with
// ".." first to go up. Double-clicking an entry enters it, but only when it has sub-folders
// of its own: a folder without sub-folders is never entered (the list stays where it was),
// so the folders that hold the data (the acts, the animations) are chosen rather than
// entered. "OK" with an entry selected ends the choice; without one it does nothing.
//
// The chooser starts in a folder the caller gives (the editor's working folder), never in
// the process's working directory. The model holds no widgets: DrawFolderChooser draws it.

#include <filesystem>
#include <string>
#include <vector>

class CFolderView {
public:
  static constexpr const char* kParentEntry = "..";

  CFolderView(const std::filesystem::path& folder, std::string prompt);

  const std::string& Prompt() const { return m_prompt; }
  // The folder whose entries are listed.
  const std::filesystem::path& Folder() const { return m_folder; }
  // ".." (absent at the root), then the sub-folders sorted by name.
  const std::vector<std::string>& Entries() const { return m_entries; }

  int Selected() const { return m_selected; }
  void Select(int index);
  // Enters the entry when it has sub-folders (".." always does); false when the list stays.
  bool Enter(int index);
  // "OK": false (and nothing changes) without a selection; else the selection is chosen.
  bool Ok();

  // After "OK": the entry chosen, as listed ("" before), and the folder it names.
  const std::string& ChosenFolder() const { return m_chosen; }
  std::filesystem::path ChosenPath() const;

  // Replace the current folder (listed again, selection cleared) or the chosen entry; a
  // trailing separator on the chosen entry is dropped.
  void SetFolder(const std::filesystem::path& folder);
  void SetChosenFolder(const std::string& name);

private:
  void Fill();

  std::filesystem::path m_folder;
  std::string m_prompt;
  std::vector<std::string> m_entries;
  std::string m_chosen;
  int m_selected = -1;
};

// The chooser's window: the prompt as caption, the list, "OK" and "Cancel". Ok when a
// folder was chosen this frame, Cancel when the window was dismissed; the caller then stops
// drawing it.
enum class EChooserResult { Open, Ok, Cancel };
EChooserResult DrawFolderChooser(CFolderView& view);
