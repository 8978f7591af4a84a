/*
 * Builds one record's text in a single growing string; each method puts a blank before its field
 * and returns the object, so chained calls keep their order.
 */
#include "logic/DumpFields.h"

#include <cstdio>

CDumpFields& CDumpFields::Text(const char* key, const std::string& value) {
  m_strOut += std::string(" ") + key + "=\"" + value + "\"";
  return *this;
}

CDumpFields& CDumpFields::Int(const char* key, int value) {
  m_strOut += std::string(" ") + key + "=" + std::to_string(value);
  return *this;
}

CDumpFields& CDumpFields::Number(const char* key, float value) {
  // At most six significant digits: -1.17549e-38 takes 12 characters.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  m_strOut += std::string(" ") + key + "=" + buffer;
  return *this;
}

CDumpFields& CDumpFields::Word(const char* word) {
  m_strOut += std::string(" ") + word;
  return *this;
}
