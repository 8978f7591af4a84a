// The pages' rows, derived from the location each time, the "Show" ticks and the selection.

#include "editor/LocationEditor.h"

int CLocationEditor::RowCount(EEditorPage page) const {
  switch (page) {
  // A location with three layers has two rows. The max keeps the count at 0 instead of -1 when
  // there is no layer at all.
  case EEditorPage::Layers:
    // Layer 0, the background, has no row.
    return std::max(0, m_location.GetLayerCount() - 1);
  case EEditorPage::Hotpoints: return m_location.GetHotpointCount();
  case EEditorPage::BackgroundAnims: return m_location.GetBackgroundAnimCount();
  }
  return 0;
}

// The one place that turns a row into its object, with null for a row out of range; callers rely
// on that null instead of checking bounds themselves. Layer rows are shifted by one, so row 0 is
// layer 1 and the background can't be reached, nor removed, through a row.
CSceneObject* CLocationEditor::RowObject(EEditorPage page, int row) const {
  if (row < 0 || row >= RowCount(page)) return nullptr;
  switch (page) {
  case EEditorPage::Layers: return m_location.GetLayer(row + 1);
  case EEditorPage::Hotpoints: return m_location.GetHotpoint(row);
  case EEditorPage::BackgroundAnims: return m_location.GetBackgroundAnim(row);
  }
  return nullptr;
}

int CLocationEditor::FindRow(EEditorPage page, const CSceneObject* object) const {
  // The null test sits in the loop condition, so a null object goes straight to -1.
  for (int row = 0; object != nullptr && row < RowCount(page); ++row)
    if (RowObject(page, row) == object) return row;
  return -1;
}

std::vector<SEditorRow> CLocationEditor::Rows(EEditorPage page) const {
  std::vector<SEditorRow> rows;
  for (int row = 0; row < RowCount(page); ++row) {
    CSceneObject* object = RowObject(page, row);
    SEditorRow out;
    switch (page) {
    case EEditorPage::Layers: out.name = m_location.GetLayer(row + 1)->GetFileName(); break;
    case EEditorPage::Hotpoints: out.name = m_location.GetHotpoint(row)->GetBitmapName(); break;
    case EEditorPage::BackgroundAnims:
      out.name = m_location.GetBackgroundAnim(row)->GetName();
      break;
    }
    out.shown = m_shown.count(object) != 0;
    out.selected = object == m_location.GetSelectedObject();
    rows.push_back(out);
  }
  return rows;
}

void CLocationEditor::SetShown(EEditorPage page, int row, bool shown) {
  CSceneObject* object = RowObject(page, row);
  // Setting a tick to the state it already has stops here, so playback is not set again and the
  // draw list is not rebuilt.
  if (object == nullptr || (m_shown.count(object) != 0) == shown) return;
  if (shown) {
    m_shown.insert(object);
    // A shown object plays as its row's "Play" box was last set.
    const bool play = m_playing.count(object) != 0;
    if (page == EEditorPage::Hotpoints) m_location.GetHotpoint(row)->SetPlaying(play, play);
    if (page == EEditorPage::BackgroundAnims)
      m_location.GetBackgroundAnim(row)->SetPlaying(play, play);
  } else {
    m_shown.erase(object);
    // A hidden object may not stay selected, or the fields would go on editing something the
    // author can't see. Its entry in m_playing stays, so ticking "Show" again brings back its
    // playback.
    if (m_location.GetSelectedObject() == object) m_location.SetSelectedObject(nullptr);
  }
  RebuildEditorDrawList();
}

void CLocationEditor::SelectRow(EEditorPage page, int row) {
  CSceneObject* object = RowObject(page, row);
  // Choosing a hidden or missing row also clears the earlier selection, rather than leaving the
  // old object selected.
  m_location.SetSelectedObject(object != nullptr && m_shown.count(object) != 0 ? object : nullptr);
}

void CLocationEditor::RebuildEditorDrawList() {
  // The list is emptied first and filled again from m_shown, so calling this repeatedly adds no
  // duplicates. The fixed order is background, ticked layers, hotpoints, then background
  // animations. Whoever changes m_shown or removes an object has to call it afterwards.
  m_location.ClearDrawList();
  m_location.AddLayerToDrawList(0);
  for (int i = 1; i < m_location.GetLayerCount(); ++i)
    if (m_shown.count(m_location.GetLayer(i))) m_location.AddLayerToDrawList(i);
  for (int i = 0; i < m_location.GetHotpointCount(); ++i)
    if (m_shown.count(m_location.GetHotpoint(i))) m_location.AddHotpointToDrawList(i);
  for (int i = 0; i < m_location.GetBackgroundAnimCount(); ++i)
    if (m_shown.count(m_location.GetBackgroundAnim(i))) m_location.AddBackgroundAnimToDrawList(i);
}

namespace {
SObjectFields FieldsOf(CSceneObject* object) {
  // Without an object all five fields read 0.
  if (object == nullptr) return {};
  return {object->GetX(), object->GetY(), object->GetDepth(), object->GetWidth(),
          object->GetHeight()};
}
} // namespace

SObjectFields CLocationEditor::SelectedFields() const {
  return FieldsOf(m_location.GetSelectedObject());
}

SObjectFields CLocationEditor::RowFields(EEditorPage page, int row) const {
  return FieldsOf(RowObject(page, row));
}
