#pragma once
// A variable number of like objects stored inside an XML element: a child element "Size"
// whose attribute "Size" holds the count, then one element per item, in index order, each
// written by the item's own Serialize. The owner writes the wrapping element (Layers,
// Buttons...); the array writes only its content.
//
// It is a std::vector<T> (items held by value) with a few of the old array names as helpers.
// T must be default-constructible and derive from CXmlSerializable.
//
// Reading empties the array and reads the count, then that many items. Where the count does
// not match the item elements that follow "Size", the array holds min(count, items) items
// (a negative or missing count reads as 0), the mismatch is logged, and the cursor ends where
// a correct read ends (on the wrapping element, flag true) - so a wrong count never makes
// the array read the owner's next elements, nor leaves items for the owner to misread.

#include <string>
#include <type_traits>
#include <vector>

#include "foundation/XmlDocument.h"

namespace vt::detail {
// Logs a "Size" that does not match the items present (kept out of line for the log call).
void LogArraySizeMismatch(int declared, int present, const std::string& where);
} // namespace vt::detail

template <typename T> class CSerializableArray : public std::vector<T>, public CXmlSerializable {
public:
  using std::vector<T>::vector;

  int GetSize() const { return static_cast<int>(this->size()); }
  T& GetAt(int index) { return (*this)[static_cast<size_t>(index)]; }
  const T& GetAt(int index) const { return (*this)[static_cast<size_t>(index)]; }
  T& ElementAt(int index) { return GetAt(index); }
  int Add(const T& item) {
    this->push_back(item);
    return GetSize() - 1;
  }
  void RemoveAll() { this->clear(); }

  void Serialize(CXmlDocument* doc) override {
    static_assert(std::is_base_of_v<CXmlSerializable, T>, "items must be CXmlSerializable");
    if (doc == nullptr) return;
    doc->AddChild("Size");
    doc->SetIntAttribute("Size", GetSize());
    doc->GoToParent();
    for (T& item : *this) static_cast<CXmlSerializable&>(item).Serialize(doc);
  }

  void DeSerialize(CXmlDocument* doc) override {
    static_assert(std::is_base_of_v<CXmlSerializable, T>, "items must be CXmlSerializable");
    this->clear();
    if (doc == nullptr) return;
    const CXmlDocument::SPosition owner = doc->GetPosition();
    doc->NextElement();
    if (!doc->HasCurrentElement()) {
      // The wrapping element is empty: stand on it as if its last child had been read.
      doc->SetPosition({owner.element, true});
      return;
    }
    const vt::xml::Node sizeElement = doc->GetPosition().element;
    const vt::xml::Node wrapper = sizeElement.Parent();
    int present = 0;
    for (vt::xml::Node item = sizeElement.NextSiblingElement(); !item.IsNull();
         item = item.NextSiblingElement())
      ++present;
    int declared = 0;
    doc->GetIntAttribute("Size", &declared);
    if (declared != present) vt::detail::LogArraySizeMismatch(declared, present, wrapper.Name());
    const int count = declared < 0 ? 0 : (declared > present ? present : declared);
    doc->EndElement();
    this->resize(static_cast<size_t>(count));
    for (T& item : *this) static_cast<CXmlSerializable&>(item).DeSerialize(doc);
    // Where a read of exactly the present items ends: on the wrapping element, flag true.
    doc->SetPosition({wrapper, true});
  }

  std::string GetNodeName() override { return "CSerializableArray"; }
};
