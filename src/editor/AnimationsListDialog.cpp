/*
 * Keeps one flag beside each entry: Open fills both at equal length, Toggle flips a flag by index,
 * and Ok rebuilds the chosen names from the flags. Out-of-range indexes read as unpicked and
 * toggle nothing.
 */
#include "editor/AnimationsListDialog.h"

#include "editor/AnimationTool.h"

void CAnimationsListDialog::Open(const CAnimationTool& tool) {
  m_entries = tool.AddableFolders();
  m_picked.assign(m_entries.size(), false);
  m_chosen.clear();
}

bool CAnimationsListDialog::Picked(int index) const {
  return index >= 0 && index < int(m_picked.size()) && m_picked[size_t(index)];
}

void CAnimationsListDialog::Toggle(int index) {
  if (index < 0 || index >= int(m_picked.size())) return;
  m_picked[size_t(index)] = !m_picked[size_t(index)];
}

bool CAnimationsListDialog::Ok() {
  m_chosen.clear();
  for (size_t i = 0; i < m_entries.size(); ++i)
    if (m_picked[i]) m_chosen.push_back(m_entries[i]);
  return !m_chosen.empty();
}
