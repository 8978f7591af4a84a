#pragma once
// The number scan the game's tables use for ids written as text, and the integer attributes
// read with it. The tables themselves are read with CXmlSection (foundation/XmlSection.h); a
// table of one kind of record, each read by its ReadElement, with ReadRecordSection.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/XmlSection.h"

namespace vt::logic {

enum class EIdScan {
  Ok,         // a number that fits in 32 bits
  NoNumber,   // the text does not start with a number (after white space)
  OutOfRange, // a number beyond the 32-bit range
};

// Reads a signed decimal integer from the start of the text, after white space, as "%ld"
// would; the number ends at the first character that cannot continue it ("12abc" is 12).
// value is set only for Ok.
EIdScan ScanInt32(std::string_view text, int& value);

// Reads an integer attribute of the cursor's current element with ScanInt32. A missing
// attribute leaves value unchanged silently; one that is not a number or does not fit leaves it
// unchanged and is logged, naming the record (e.g. "Placement (hall, yard)") and the attribute.
// Returns true when value was set.
bool ReadIntAttribute(CXmlDocument* doc, const char* name, int& value, const std::string& record);
// The same for a text already read (found false: the attribute was missing).
bool ScanIntAttribute(const vt::xmltable::SAttribute& attribute, int& value,
                      const std::string& record);

// Reads the records of the game file's section `section` (each a `record` element read by
// Record::ReadElement, in document order) into out, which it clears first. Returns their number.
template <class Record>
int ReadRecordSection(CXmlDocument* doc, const char* section, const char* record,
                      std::vector<std::unique_ptr<Record>>& out) {
  out.clear();
  CXmlSection::Find(doc, section).ForEachRecordElement(doc, record, [&](int) {
    auto row = std::make_unique<Record>();
    row->ReadElement(doc);
    out.push_back(std::move(row));
  });
  return static_cast<int>(out.size());
}

// Reads the one record under the cursor: steps onto its element, reads it, steps off.
template <class Record> void ReadOneRecord(CXmlDocument* doc, Record& record) {
  doc->NextElement();
  record.ReadElement(doc);
  doc->EndElement();
}

} // namespace vt::logic
