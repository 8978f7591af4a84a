#include "logic/ClipElement.h"

#include "logic/ClipActionsTable.h"
#include "logic/ClipText.h"

void CClipElement::SetGroupElem(const std::string& text) {
  if (text.empty()) return;
  m_strGroup.assign(1, text[0]);
  if (text.size() > 1) ScanFloat(std::string_view(text).substr(1), m_fDelay);
}

CClipAction::CClipAction(EClipAction kind, const std::string& id, const std::string& params)
    : m_strParams(params), m_kind(kind) {
  m_strId = id;
}

const char* CClipAction::GetKindName() const { return ClipActionRow(m_kind).kindName; }
