/*
 * Turns attribute text into 32-bit integers and logs what it cannot use. ReadIntAttribute fetches
 * the text and hands it to ScanIntAttribute, which scans it with ScanInt32 and adds the log line.
 * A caller that already has the text enters at the second step.
 */
#include "logic/XmlSections.h"

#include "foundation/XmlScan.h"
#include "logic/TableLog.h"

namespace vt::logic {

EIdScan ScanInt32(std::string_view text, int& value) {
  int scanned = 0;
  const vt::xmlscan::SScan scan = vt::xmlscan::ScanInt(text, scanned);
  if (scan.result != vt::xmlscan::EScan::Value) return EIdScan::NoNumber;
  // A clamped result is not the number as written, so it is refused before value is touched.
  if (scan.clamped) return EIdScan::OutOfRange;
  value = scanned;
  return EIdScan::Ok;
}

bool ReadIntAttribute(CXmlDocument* doc, const char* name, int& value, const std::string& record) {
  vt::xmltable::SAttribute attribute{name, nullptr};
  std::string text;
  // The attribute only points to text, so text must live until the scan below is done.
  attribute.value = &text;
  attribute.found = doc->GetStringAttribute(name, &text) == XML_SUCCESS;
  return ScanIntAttribute(attribute, value, record);
}

bool ScanIntAttribute(const vt::xmltable::SAttribute& attribute, int& value,
                      const std::string& record) {
  if (!attribute.found) return false;
  const std::string& text = *attribute.value;
  switch (ScanInt32(text, value)) {
  case EIdScan::Ok: return true;
  case EIdScan::NoNumber:
    LogDataProblem("ReadIntAttribute", "%s: \"%s\" is not a number (\"%s\"); %d is kept",
                   record.c_str(), attribute.name, text.c_str(), value);
    return false;
  case EIdScan::OutOfRange:
    LogDataProblem("ReadIntAttribute", "%s: \"%s\" is out of range (\"%s\"); %d is kept",
                   record.c_str(), attribute.name, text.c_str(), value);
    return false;
  }
  return false;
}

} // namespace vt::logic
