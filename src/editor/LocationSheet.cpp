/*
 * Wires the location editor's model, pages and frame together, so that picks and moves in the
 * frame reach the pages, and periodically writes the drawn items to a file while one is set.
 */
#include "editor/LocationSheet.h"

#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "platform/ui/UiFormWidgets.h"
#include "platform/ui/UiWidgets.h"

// The pages keep references to m_editor and m_chooser, so both must stay declared before m_pages
// in the class.
CLocationSheet::CLocationSheet(CLocation& location, IEditorMessages& messages,
                               CChooserHost& choosers)
    : m_editor(location), m_chooser(choosers), m_pages(m_editor, messages, m_chooser),
      m_frame(m_editor) {
  m_editor.SetTevo(&m_tevo);
  m_frame.selectInPages = [this](CSceneObject* object) { m_pages.SelectInEditorPages(object); };
  m_frame.showObjectPosition = [this](CSceneObject* object) { m_pages.ShowObjectPosition(object); };
}

void CLocationSheet::SetItemsFile(const std::string& path) {
  m_itemsFile = path;
  vt::ui::RecordItems(!path.empty());
  vt::ui::RecordItemRects(!path.empty());
}

void CLocationSheet::EditLocations(const std::filesystem::path& editorFolder) {
  m_pages.EditLocations(editorFolder.string());
}

void CLocationSheet::Draw(const std::function<void()>& animationTool) {
  m_pages.Draw(animationTool, m_place);
  if (m_frame.Cursor() == EEditorCursor::SizeAll) vt::ui::ShowMoveCursor();
  // Every tenth frame is often enough for a script that waits between its steps.
  if (m_itemsFile.empty() || m_drawn++ % 10 != 0) return;
  // Runs after the pages are drawn. m_drawn advances only while a file is set: counts 0, 10 and 20
  // write, 1 to 9 return early.
  const bool written =
      vt::fs::WriteFileAtomically(m_itemsFile, vt::ui::ItemsText() + vt::ui::ItemRectsText());
  // One warning when the writes start failing, not one every tenth frame.
  if (!written && !m_itemsFileFailing)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CLocationSheet::Draw", "Could not write the items file \"%s\"",
           m_itemsFile.c_str());
  // A successful write clears the flag, so a later failure warns again.
  m_itemsFileFailing = !written;
}
