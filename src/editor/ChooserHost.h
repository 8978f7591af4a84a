#pragma once
// The one chooser the editor shows at a time, asked for by the editor's tools and pages with
// a callback that gets the answer on a later frame: the chosen path (absolute), or an empty
// text when the author cancelled. The callback may ask again at once (the background picture,
// then the map). The editor's working folder follows each choice: the chosen file's folder,
// or the folder the folder chooser showed.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "editor/FileChooser.h"
#include "editor/FolderChooser.h"

class CChooserHost {
public:
  using Done = std::function<void(const std::string& path)>;

  // A file to open with the extension (".xml", ".png", ".wav"; several separated by blanks;
  // "" any), starting in folder.
  void ChooseFile(const std::string& title, const std::string& folder, const std::string& extension,
                  Done done);
  // The same with a "Files of type" list (the first filter chosen).
  void ChooseFile(const std::string& title, const std::string& folder,
                  std::vector<SFileFilter> filters, Done done);
  // A file to write (it need not exist).
  void ChooseSaveFile(const std::string& title, const std::string& folder,
                      const std::string& extension, Done done);
  void ChooseFolder(const std::string& prompt, const std::string& folder, Done done);

  bool Open() const { return m_file || m_folder; }
  // Draws the chooser that is open; answers its callback when it closes.
  void Draw();
  // The answer as a click on OK or Cancel would give it (scripts and tests).
  void Answer(bool ok);

  CFileChooser* File() { return m_file.get(); }
  CFolderView* Folder() { return m_folder.get(); }

  // Told the editor's new working folder after each confirmed choice.
  std::function<void(const std::filesystem::path&)> workingFolderChanged;

private:
  void Finish(bool ok);

  std::unique_ptr<CFileChooser> m_file;
  std::unique_ptr<CFolderView> m_folder;
  Done m_done;
};
