#include "logic/ClipAttributes.h"

#include <cstring>

#include "foundation/XmlDocument.h"

namespace {

// The cursor's second unescape, entity by entity in this order.
void ReplaceEntitiesAgain(std::string& text) {
  static constexpr struct {
    const char* entity;
    char character;
  } kEntities[] = {{"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}};
  for (const auto& entry : kEntities) {
    const size_t length = std::strlen(entry.entity);
    size_t at = text.find(entry.entity);
    if (at == std::string::npos) continue;
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (; at != std::string::npos; at = text.find(entry.entity, from)) {
      out.append(text, from, at - from);
      out += entry.character;
      from = at + length;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
  }
}

} // namespace

void ReadAttributesOnce(CXmlDocument* doc, SWantedAttribute* wanted, int count) {
  const vt::xml::Node element = doc->GetPosition().element;
  if (element.IsNull()) return;
  for (vt::xml::Attribute a = element.FirstAttribute(); !a.IsNull(); a = a.Next()) {
    const char* name = a.Name();
    for (int i = 0; i < count; ++i) {
      SWantedAttribute& w = wanted[i];
      if (w.found || w.name[0] != name[0] || std::strcmp(w.name, name) != 0) continue;
      w.found = true;
      *w.value = a.Value();
      if (w.value->find('&') != std::string::npos) ReplaceEntitiesAgain(*w.value);
      break;
    }
  }
}
