#pragma once
// The fields of one record of the model dump (ModelDump.h), each written as " key=value" in
// the order given. An element's class writes its own (CClipElement::DumpFields).

#include <string>

class CDumpFields {
public:
  CDumpFields& Text(const char* key, const std::string& value); // key="value"
  CDumpFields& Int(const char* key, int value);                 // key=12
  CDumpFields& Number(const char* key, float value);            // key=1.5 (printf's %g)
  CDumpFields& Word(const char* word);                          // word alone
  const std::string& Get() const { return m_strOut; }

private:
  std::string m_strOut;
};
