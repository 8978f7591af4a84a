#include "logic/ClipElement.h"

#include "logic/ClipText.h"

int CClipElement::Play(int /*ctx*/) { return 0; }

void CClipElement::SetGroupElem(const std::string& text) {
  if (text.empty()) return;
  m_strGroup.assign(1, text[0]);
  if (text.size() > 1) ScanFloat(std::string_view(text).substr(1), m_fDelay);
}

CClipAction::CClipAction(const std::string& id, const std::string& params) : m_strParams(params) {
  m_strId = id;
}
