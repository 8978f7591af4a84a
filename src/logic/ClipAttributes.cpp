/*
 * Adapts the clips' int count to the tables' reader, where a negative one would become huge as
 * size_t.
 */
#include "logic/ClipAttributes.h"

void ReadAttributesOnce(CXmlDocument* doc, SWantedAttribute* wanted, int count) {
  if (count <= 0) return;
  vt::xmltable::ReadAttributes(doc, wanted, static_cast<size_t>(count),
                               vt::xmltable::EUnknownAttribute::Ignore);
}
