/*
 * Fills an XML cursor from a file or from text in memory, and saves its document on closing if it
 * was opened for writing. Both reading paths open the base class first, then parse into a local
 * document and hand it over only once the parse has succeeded, so a failed parse does not touch
 * what the cursor holds. Closing in mode 0 writes nothing and just sets the status.
 */
#include "foundation/XmlFile.h"

#include <cstring>

#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"

CXmlFile::CXmlFile() = default;

CXmlFile::CXmlFile(const std::string& fileName) : m_fileName(fileName) {}

std::string CXmlFile::Describe() const {
  return m_fileName.empty() ? std::string("XML text in memory") : "\"" + m_fileName + "\"";
}

int CXmlFile::Open(int mode, std::string rootName) {
  const int result = CXmlDocument::Open(mode, std::move(rootName));
  if (result != XML_SUCCESS || mode != 0) return result;
  vt::xml::Document parsed;
  parsed.GatherOnParse(m_gatherNames);
  vt::xml::ParseError error;
  if (!parsed.ParseFile(m_fileName, &error)) {
    if (error.line == 0)
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CXmlFile::Open", "Could not read XML file \"%s\": %s",
             m_fileName.c_str(), error.message.c_str());
    else
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CXmlFile::Open", "XML file \"%s\" does not parse: %s",
             m_fileName.c_str(), error.ToString().c_str());
    vt::log::TellUnreadableFile(m_fileName, error.Reason());
    return XML_PARSE_FAILED;
  }
  ReplaceDocument(std::move(parsed));
  GoToFirstChild();
  return XML_SUCCESS;
}

int CXmlFile::Close() {
  // The status is stored as well as returned, so GetFileStatus gives the same answer afterwards.
  if (!HasDocument()) return m_fileStatus = XML_NO_DOCUMENT;
  m_fileStatus = XML_SUCCESS;
  if (GetMode() == 1 && SaveKeepingLayout() != XML_SUCCESS) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CXmlFile::Close", "Could not save XML file \"%s\"",
           m_fileName.c_str());
    m_fileStatus = XML_SAVE_FAILED;
  }
  return m_fileStatus;
}

int CXmlFile::ParseInto(const void* data, size_t size, const std::string& source) {
  vt::xml::Document parsed;
  parsed.GatherOnParse(m_gatherNames);
  vt::xml::ParseError error;
  if (!parsed.ParseBuffer(data, size, &error)) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CXmlFile::LoadFromBuffer", "%s does not parse: %s",
           source.c_str(), error.ToString().c_str());
    // A text of a file is reported as the file; one made in memory names no file.
    if (!m_fileName.empty()) vt::log::TellUnreadableFile(m_fileName, error.Reason());
    return XML_PARSE_FAILED;
  }
  ReplaceDocument(std::move(parsed));
  GoToFirstChild();
  return XML_SUCCESS;
}

int CXmlFile::LoadFromBuffer(const char* xmlText, std::string rootName) {
  // strlen must not be given a null pointer. The base class is still opened first, so its own
  // failure code goes ahead of XML_PARSE_FAILED.
  if (xmlText == nullptr) {
    const int result = CXmlDocument::Open(0, std::move(rootName));
    if (result != XML_SUCCESS) return result;
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CXmlFile::LoadFromBuffer", "%s: no text was given",
           Describe().c_str());
    return XML_PARSE_FAILED;
  }
  return LoadFromBuffer(std::string_view(xmlText, std::strlen(xmlText)), std::move(rootName));
}

int CXmlFile::LoadFromBuffer(std::string_view xmlText, std::string rootName) {
  // The call names the base class because the virtual Open would, in mode 0, go on to parse
  // m_fileName.
  const int result = CXmlDocument::Open(0, std::move(rootName));
  if (result != XML_SUCCESS) return result;
  return ParseInto(xmlText.data(), xmlText.size(), Describe());
}
