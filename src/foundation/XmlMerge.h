#pragma once
// Writing back a file the program read, changing only what the program changed: the file's
// comments, the elements and attributes the program does not know and the values it did not
// touch stay as the author wrote them (a value the program reads as another, "386.5" read as
// 386, is only rewritten when its field changed).
//
// Three trees take part: `file`, the element as the file on disk holds it (changed in
// place); `base`, the element as the program writes it for what it read; `now`, the element
// as the program writes it now. What differs between base and now is applied to file:
//   - an attribute whose value is the same in base and now keeps the file's text; one that
//     changed is written; one now lacks is removed; one only the file has stays;
//   - child elements are matched between base and now as the longest run of unchanged ones,
//     the others in between by position and name; a changed one is merged the same way, a
//     removed one leaves the file, an added one is copied in after its predecessor's place;
//   - a base element is found in the file as the next child of the same name, so elements
//     only the file has (and comments) keep their places.

#include <string>
#include <vector>

#include "platform/xml/XmlTree.h"

namespace vt::xml {

// The two elements are the same: name, attributes (names, values, order), text and children.
bool SameTree(const Node& a, const Node& b);

void MergeChanges(Node file, const Node& base, const Node& now);

// Two texts of one number where at least one has a decimal point ("6" and "6.000000"): the
// same value in another form. Whole numbers are not compared ("01" may be a name).
bool SameNumberText(const char* a, const char* b);

// A value of the file that the program reads as something else: written back as the program
// has it, it would change ("0x23C" read as 0, "386.5" read as 386).
struct SUnreadValue {
  int line = 0; // in the file's text; 0 when not known
  std::string element, attribute, text;
};
// The values of `file` (an element of `fileDocument`) whose text differs from the one `base`
// (as written for what was read) has for them, other forms of the same number aside. Elements
// are matched as MergeChanges matches them.
std::vector<SUnreadValue> UnreadValues(const Document& fileDocument, const Node& file,
                                       const Node& base);

} // namespace vt::xml
