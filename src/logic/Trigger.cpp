/*
 * Reads, writes and names one boolean record of the game XML. ReadElement does the parsing, and
 * DeSerialize wraps it in the cursor steps. The parsed id and its raw text are both kept, because
 * Serialize writes the number while GetPath shows the text.
 */
#include "logic/Trigger.h"

#include <utility>

#include "logic/TableLog.h"
#include "logic/XmlSections.h"
#include "platform/AsciiText.h"

CTrigger::CTrigger(std::string name, int id, bool state)
    : m_strName(std::move(name)), m_bState(state), m_nId(id) {}

void CTrigger::Serialize(CXmlDocument* doc) {
  doc->AddChild("Trigger");
  doc->SetStringAttribute("name", m_strName);
  doc->SetTextAttribute("state", m_bState ? "true" : "false");
  doc->SetStringAttribute("id", std::to_string(m_nId));
  doc->GoToParent();
}

void CTrigger::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CTrigger::ReadElement(CXmlDocument* doc) {
  std::string state;
  std::string idText;
  vt::xmltable::SAttribute attributes[] = {
      {"name", &m_strName}, {"state", &state}, {"id", &idText}};
  vt::xmltable::ReadAttributes(doc, attributes);
  // Only the comparison uses the trimmed lower-case word, so " TRUE " counts as true while the log
  // shows the text as written. A missing state leaves an empty word, which gives false and a log
  // line.
  const std::string word = vt::text::ToLowerAscii(vt::text::TrimmedView(state));
  m_bState = word == "true";
  if (word != "true" && word != "false")
    vt::logic::LogDataProblem(
        "CTrigger::DeSerialize",
        "%s: trigger \"%s\": state \"%s\" is neither \"true\" nor \"false\"; it starts false",
        doc->GetWhere().c_str(), m_strName.c_str(), state.c_str());
  if (attributes[2].found) {
    // ScanInt32 writes to m_nId only on Ok, so in the other cases the log prints the id still in
    // force.
    switch (vt::logic::ScanInt32(idText, m_nId)) {
    case vt::logic::EIdScan::Ok: break;
    case vt::logic::EIdScan::NoNumber:
      vt::logic::LogDataProblem("CTrigger::DeSerialize",
                                "%s: trigger \"%s\": id \"%s\" is not a number; id %d is kept",
                                doc->GetWhere().c_str(), m_strName.c_str(), idText.c_str(), m_nId);
      break;
    case vt::logic::EIdScan::OutOfRange:
      vt::logic::LogDataProblem("CTrigger::DeSerialize",
                                "%s: trigger \"%s\": id \"%s\" is out of range; id %d is kept",
                                doc->GetWhere().c_str(), m_strName.c_str(), idText.c_str(), m_nId);
      break;
    }
  }
  // Moved last because the messages above still print idText. From "12abc" the id is 12, but
  // GetPath ends in [@id="12abc"].
  m_strIdText = std::move(idText);
  m_bRead = true;
}

std::string CTrigger::GetPath() const {
  std::string path = m_strPathBase.empty() ? "Game/Triggers/Trigger" : m_strPathBase;
  return m_bRead ? path + "[@id=\"" + m_strIdText + "\"]" : path;
}
