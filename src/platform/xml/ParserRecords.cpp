#include "platform/xml/ParserRecords.h"

#include <cstring>

namespace vt::xml {

namespace {

// The record's text is the accessor's: the same pointer, or none and "".
bool SameText(const char* record, const char* accessor) {
  return record != nullptr ? record == accessor : *accessor == '\0';
}

// Every node of a parsed text and each of its attributes read both ways, pointer by pointer;
// each element's offset in the text too.
bool SameAsAccessors(const pugi::xml_node& node, const char* text) {
  const void* record = node.internal_object();
  if (static_cast<pugi::xml_node_type>(VT_NODE_FIELD(record, header) & 15u) != node.type() ||
      VT_NODE_FIELD(record, parent) != static_cast<void*>(node.parent().internal_object()) ||
      VT_NODE_FIELD(record, firstChild) !=
          static_cast<void*>(node.first_child().internal_object()) ||
      VT_NODE_FIELD(record, nextSibling) !=
          static_cast<void*>(node.next_sibling().internal_object()) ||
      VT_NODE_FIELD(record, firstAttribute) !=
          static_cast<void*>(node.first_attribute().internal_object()) ||
      !SameText(VT_NODE_FIELD(record, name), node.name()) ||
      !SameText(VT_NODE_FIELD(record, value), node.value()))
    return false;
  if (node.type() == pugi::node_element) {
    const SRecords records(true);
    if (records.ElementOffset(node.internal_object(), text) != node.offset_debug()) return false;
  }
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const void* attribute = a.internal_object();
    if (!SameText(VT_ATTRIBUTE_FIELD(attribute, name), a.name()) ||
        !SameText(VT_ATTRIBUTE_FIELD(attribute, value), a.value()) ||
        VT_ATTRIBUTE_FIELD(attribute, next) !=
            static_cast<void*>(a.next_attribute().internal_object()))
      return false;
  }
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (!SameAsAccessors(child, text)) return false;
  return true;
}

} // namespace

bool RecordsCompareWithParser() {
  static const char kText[] = "<a one=\"1\" two=\"\"><b three=\"3\"/>text<c/><![CDATA[x]]></a>";
  pugi::xml_document document;
  if (!document.load_buffer(kText, std::strlen(kText))) return false;
  pugi::xml_node root = document.document_element();
  if (root.type() != pugi::node_element || root.offset_debug() != 1 ||
      std::strcmp(root.first_attribute().next_attribute().name(), "two") != 0)
    return false;
  // An element whose name is stored apart, and a copy that shares its texts with the original.
  if (!root.append_child("added") || !root.append_copy(root.first_child())) return false;
  return SameAsAccessors(document, root.name() - 1);
}

} // namespace vt::xml
