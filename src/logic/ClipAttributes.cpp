#include "logic/ClipAttributes.h"

void ReadAttributesOnce(CXmlDocument* doc, SWantedAttribute* wanted, int count) {
  if (count <= 0) return;
  vt::logic::ReadAttributes(doc, wanted, static_cast<size_t>(count),
                            vt::logic::EUnknownAttribute::Ignore);
}
