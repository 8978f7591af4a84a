#pragma once
// The parser's node and attribute records, read in place (this folder's own use only).
//
// pugixml keeps each node and each attribute as a plain record of pointers, and its handles'
// accessors (name(), next_attribute(), first_child()...) are calls into the library that test
// the handle and copy one pointer. In the loops that visit every node and attribute of a
// document (the parse's checks, a record's reading) those calls cost more than the work they
// serve. The records below are the library's layout (pugixml 1.x built with its default
// options); RecordsMatchParser() compares them once with the library's own accessors on a
// parsed text, and SRecords reads through the accessors instead when they do not match.

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vt::xml {

struct SAttributeRecord {
  uintptr_t header;
  char* name; // null: ""
  char* value;
  SAttributeRecord* previousCyclic;
  SAttributeRecord* next;
};

struct SNodeRecord {
  uintptr_t header; // the node's type in its low four bits, then how its texts are stored
  char* name;       // null: ""
  char* value;
  SNodeRecord* parent;
  SNodeRecord* firstChild;
  SNodeRecord* previousCyclic;
  SNodeRecord* nextSibling;
  SAttributeRecord* firstAttribute;
};

// Compares the records above with the linked library's accessors on a parsed text.
bool RecordsCompareWithParser();

// Whether the records above are the linked library's (compared once, on first use).
inline bool RecordsMatchParser() {
  static const bool match = RecordsCompareWithParser();
  return match;
}

// One field of a library record, read as its bytes at the field's place in the structs above:
// the record is the library's object, never read through a pointer of their types.
template <class T> T RecordField(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}
#define VT_NODE_FIELD(record, field)                                                               \
  ::vt::xml::RecordField<decltype(SNodeRecord::field)>(record, offsetof(SNodeRecord, field))
#define VT_ATTRIBUTE_FIELD(record, field)                                                          \
  ::vt::xml::RecordField<decltype(SAttributeRecord::field)>(record,                                \
                                                            offsetof(SAttributeRecord, field))

// Reads nodes and attributes (given as the library's record pointers) in place, or through
// the library's accessors when the records do not match its layout.
struct SRecords {
  SRecords() : direct(RecordsMatchParser()) {}
  explicit SRecords(bool inPlace) : direct(inPlace) {}
  bool direct;

  static pugi::xml_node Handle(void* node) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node));
  }
  static pugi::xml_attribute AttributeHandle(void* attribute) {
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(attribute));
  }

  // For a non-null node.
  pugi::xml_node_type Type(void* node) const {
    return direct ? static_cast<pugi::xml_node_type>(VT_NODE_FIELD(node, header) & 15u)
                  : Handle(node).type();
  }
  const char* Name(void* node) const {
    if (!direct) return Handle(node).name();
    const char* name = VT_NODE_FIELD(node, name);
    return name != nullptr ? name : "";
  }
  void* FirstChild(void* node) const {
    if (direct) return VT_NODE_FIELD(node, firstChild);
    return Handle(node).first_child().internal_object();
  }
  void* NextSibling(void* node) const {
    if (direct) return VT_NODE_FIELD(node, nextSibling);
    return Handle(node).next_sibling().internal_object();
  }
  void* Parent(void* node) const {
    if (direct) return VT_NODE_FIELD(node, parent);
    return Handle(node).parent().internal_object();
  }
  void* FirstAttribute(void* node) const {
    if (direct) return VT_NODE_FIELD(node, firstAttribute);
    return Handle(node).first_attribute().internal_object();
  }
  // For a non-null attribute.
  void* NextAttribute(void* attribute) const {
    if (direct) return VT_ATTRIBUTE_FIELD(attribute, next);
    return AttributeHandle(attribute).next_attribute().internal_object();
  }
  const char* AttributeName(void* attribute) const {
    if (!direct) return AttributeHandle(attribute).name();
    const char* name = VT_ATTRIBUTE_FIELD(attribute, name);
    return name != nullptr ? name : "";
  }
  // The offset of an element in the parsed text that starts at `text` (the first byte of the
  // library's copy), as the library's offset_debug gives it: where its name is, unless the
  // name was stored apart or is shared with a copy (-1).
  ptrdiff_t ElementOffset(void* element, const char* text) const {
    if (!direct) return Handle(element).offset_debug();
    constexpr uintptr_t kNameStoredApartOrShared = 32u | 64u;
    const char* name = VT_NODE_FIELD(element, name);
    if (name == nullptr || (VT_NODE_FIELD(element, header) & kNameStoredApartOrShared) != 0)
      return -1;
    return name - text;
  }
  const char* AttributeValue(void* attribute) const {
    if (!direct) return AttributeHandle(attribute).value();
    const char* value = VT_ATTRIBUTE_FIELD(attribute, value);
    return value != nullptr ? value : "";
  }
};

} // namespace vt::xml
