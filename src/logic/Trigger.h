#pragma once
// A trigger: one of the game's named booleans (the map is hidden, a location was visited, an
// item is held). Conditions and the "settrigger" action address a trigger by its id; location
// entry, the map and the end-of-game test by its name. Name and id never change after reading;
// the state is written by the clip actions, location entry and the debug trigger editor.
//
// XML (in the game file and in a save alike): <Trigger name="..." state="true|false" id="12"/>.

#include <string>

#include "foundation/XmlDocument.h"

class CTrigger : public CXmlSerializable {
public:
  CTrigger() = default;
  CTrigger(std::string name, int id, bool state);

  // Appends one "Trigger" element with "name", "state" and "id", in that order.
  void Serialize(CXmlDocument* doc) override;
  // Steps onto the next element (NextElement), reads it and leaves it (EndElement):
  //   "name" as written; "state" true only for "true" ignoring case and surrounding white
  //   space; "id" the decimal number at the start of the text ("12abc" is 12). A missing
  //   attribute leaves the field as it was; an id that is not a number, or does not fit in 32
  //   bits, leaves the id as it was and is logged. Appends [@id="<id text>"] to the path.
  void DeSerialize(CXmlDocument* doc) override;
  // The same reading of the element the cursor stands on, without moving the cursor.
  void ReadElement(CXmlDocument* doc);

  const std::string& GetName() const { return m_strName; }
  int GetId() const { return m_nId; }
  bool GetState() const { return m_bState; }
  void SetState(bool state) { m_bState = state; }

  // The record's own XPath: its base ("Game/Triggers/Trigger" unless SetPath gave another)
  // and, once read, [@id="<the id as written>"]. Composed when asked: nothing looks it up.
  std::string GetPath() const;
  void SetPath(const std::string& path) { m_strPathBase = path; }

private:
  std::string m_strName;
  bool m_bState = false;
  int m_nId = 0;
  std::string m_strPathBase; // empty: the standard base
  std::string m_strIdText;   // the "id" attribute as written
  bool m_bRead = false;
};
