/*
 * Keeps a list of addable names with a parallel list of ticks, and hands the ticked names to the
 * editor. Open fills both lists and arms the modal, Draw runs it each frame, and Confirm or Cancel
 * ends it.
 */
#include "editor/AddObjectsDialog.h"

#include "platform/ui/UiFormWidgets.h"
#include "platform/ui/UiWidgets.h"

namespace ui = vt::ui;

void CAddObjectsDialog::Open(CLocationEditor& editor, EEditorPage page) {
  m_page = page;
  m_names = editor.Addable(page);
  m_chosen.assign(m_names.size(), false);
  m_open = true;
  // Makes the next Draw call OpenModal once; later frames only continue the modal.
  m_opened = false;
}

const char* CAddObjectsDialog::Caption() const {
  return m_page == EEditorPage::Hotpoints ? "Choose hotpoints to add"
                                          : "Choose background animations to add";
}

void CAddObjectsDialog::Toggle(int i) {
  if (i >= 0 && i < int(m_chosen.size())) m_chosen[size_t(i)] = !m_chosen[size_t(i)];
}

// Indexing m_chosen by m_names is valid because Open sizes both alike and Toggle ignores an index
// outside them.
bool CAddObjectsDialog::Confirm(CLocationEditor& editor) {
  std::vector<std::string> chosen;
  for (size_t i = 0; i < m_names.size(); ++i)
    if (m_chosen[i]) chosen.push_back(m_names[i]);
  if (chosen.empty()) return false;
  m_open = false;
  editor.AddObjects(m_page, chosen, true);
  return true;
}

void CAddObjectsDialog::Draw(CLocationEditor& editor) {
  if (!m_open) return;
  const std::string title = std::string(Caption()) + "###addobjects";
  if (!m_opened) {
    ui::OpenModal(title.c_str());
    m_opened = true;
  }
  if (!ui::BeginModal(title.c_str())) return;
  if (ui::BeginList("##names", 300, 200)) {
    for (int i = 0; i < int(m_names.size()); ++i) {
      ui::PushId(i);
      if (ui::Selectable(m_names[size_t(i)].c_str(), m_chosen[size_t(i)])) Toggle(i);
      ui::NoteItem("add/" + m_names[size_t(i)]);
      ui::PopId();
    }
    ui::EndList();
  }
  bool close = false;
  // Confirm returns false when nothing is ticked, so `close` stays false and the modal remains.
  if (ui::Button("OK", 80, 0)) close = Confirm(editor);
  ui::NoteItem("add/OK");
  ui::SameLine();
  if (ui::Button("Cancel", 80, 0)) {
    Cancel();
    close = true;
  }
  ui::NoteItem("add/Cancel");
  if (close) ui::CloseModal();
  ui::EndModal();
}
