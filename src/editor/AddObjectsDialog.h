#pragma once
// The Add dialog of the hotpoints and background animation pages: the folders of the
// location's "hotpoints" or "backgroundanims" that no object names yet, several chosen at
// once; "OK" with nothing chosen keeps the dialog open.

#include <string>
#include <vector>

#include "editor/LocationEditor.h"

class CAddObjectsDialog {
public:
  void Open(CLocationEditor& editor, EEditorPage page);
  bool IsOpen() const { return m_open; }
  const char* Caption() const;
  const std::vector<std::string>& Names() const { return m_names; }
  void Toggle(int i);
  // OK: adds the chosen objects (each reported when it cannot be loaded) and closes; false
  // and still open when nothing is chosen.
  bool Confirm(CLocationEditor& editor);
  void Cancel() { m_open = false; }
  void Draw(CLocationEditor& editor);

private:
  EEditorPage m_page = EEditorPage::Hotpoints;
  std::vector<std::string> m_names;
  std::vector<bool> m_chosen;
  bool m_open = false;
  bool m_opened = false;
};
