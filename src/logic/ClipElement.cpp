/*
 * Splits a group text into its character and optional delay, and names an action by its table row.
 */
#include "logic/ClipElement.h"

#include "logic/ClipActionsTable.h"
#include "logic/ClipText.h"

void CClipElement::SetGroupElem(const std::string& text) {
  if (text.empty()) return;
  float delay = 0.0f;
  // "A1.5" gives group A with delay 1.5; a lone "A" passes null for the delay.
  const bool scanned = text.size() > 1 && ScanFloat(std::string_view(text).substr(1), delay);
  SetGroup(text[0], scanned ? &delay : nullptr);
}

CClipAction::CClipAction(EClipAction kind, const std::string& id, const std::string& params)
    : m_strParams(params), m_kind(kind) {
  m_strId = id;
}

const char* CClipAction::GetKindName() const { return ClipActionRow(m_kind).kindName; }
