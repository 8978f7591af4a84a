#pragma once
// Reads several attributes of the cursor's current element in one pass over its attributes,
// as GetStringAttribute reads each (the same second unescape of "&quot;" "&amp;" "&lt;"
// "&gt;" "&apos;"). A clip element has a dozen attributes and a game XML tens of thousands of
// elements: one pass instead of one search per attribute keeps loading close to parsing.
// The clips' name for the tables' reader (logic/XmlSections.h), which does the work.

#include "foundation/XmlSection.h"

using SWantedAttribute = vt::xmltable::SAttribute;

// Fills every wanted attribute the current element has; the others are left as they were.
// An attribute nobody asked for is ignored silently. Nothing happens without a current
// element.
void ReadAttributesOnce(CXmlDocument* doc, SWantedAttribute* wanted, int count);
