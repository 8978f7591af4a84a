/*
 * Keeps one XML document and answers queries on it. Load and LoadFromBuffer parse into a separate
 * document and swap it in only on success. GetValues turns a key into a tag search or an XPath and
 * returns texts, which GetIntValues and GetFloatValues pass through ScanAll to get numbers. Most
 * calls also write the shared m_status, so GetStatus tells of the latest of them only.
 */
#include "foundation/AppConfig.h"
#include "foundation/FoundationSingletons.h"

#include "foundation/XmlScan.h"
#include "platform/AsciiText.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"

using vt::xmlscan::EScan;
using vt::xmlscan::SScan;

namespace {

// Element text loses the white space around it, as the settings file is written by hand.
using vt::text::TrimWhite;

// A key that names one tag (no path, axis, predicate or function): searched by tag name.
bool IsPlainTagName(const std::string& key) {
  // "Width" is plain, while "Video/Width" or "@name" has a character with meaning in XPath and is
  // not. An empty key is not plain either.
  return !key.empty() && key.find_first_of("/@[]()*:|=<>!\"' \t") == std::string::npos;
}

// Appends the trimmed text of every element named `tag`, the root included; a null root adds
// nothing.
void CollectByTagName(vt::xml::Node root, const std::string& tag, CStringList& texts) {
  // Document order, without recursion.
  vt::xml::Node current = root;
  while (!current.IsNull()) {
    if (current.IsElement() && tag == current.Name()) texts.push_back(TrimWhite(current.Text()));
    vt::xml::Node next = current.FirstChildElement();
    // Without a child, the walk tries the next sibling and climbs to the parent until one is
    // found. For a root with children b and c, where b holds d, the order is root, b, d, c. Back
    // at the root `next` is still null, which ends the outer loop, so the root's own siblings are
    // not entered.
    while (next.IsNull() && !current.IsNull() && current != root) {
      next = current.NextSiblingElement();
      if (next.IsNull()) current = current.Parent();
    }
    current = next;
  }
}

} // namespace

CAppConfig::CAppConfig() = default;
CAppConfig::~CAppConfig() = default;

using AppConfigInstance = vt::CSingleInstance<CAppConfig, vt::singletons::kAppConfig>;

CAppConfig* CAppConfig::GetInstance() {
  return AppConfigInstance::Get([] {
    auto* config = new CAppConfig();
    config->Create("");
    return config;
  });
}

void CAppConfig::Release() { AppConfigInstance::Release(); }

// The held document is dropped before the load, so when Load fails here an empty document remains,
// not the earlier one.
int CAppConfig::Create(const std::string& path) {
  m_document = std::make_unique<vt::xml::Document>();
  m_fileName.clear();
  m_status = XML_SUCCESS;
  if (!path.empty()) return Load(path);
  return m_status;
}

// Makes an empty document if there is none. Create also resets the file name and status, so it
// runs only in that case.
bool CAppConfig::EnsureDocument() {
  if (!m_document) Create("");
  return m_document != nullptr;
}

int CAppConfig::Load(const std::string& fileName) {
  vt::fs::CReaderScope scope("the settings reader");
  if (!EnsureDocument()) return m_status = XML_NO_DOCUMENT;
  // A separate document takes the parse, so a file that breaks off halfway cannot damage the one
  // in use.
  vt::xml::Document parsed;
  vt::xml::ParseError error;
  if (!parsed.ParseFile(fileName, &error)) {
    if (error.line == 0)
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CAppConfig::Load",
             "Could not read XML file \"%s\": %s; the document loaded before is kept",
             fileName.c_str(), error.message.c_str());
    else
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CAppConfig::Load",
             "XML file \"%s\" does not parse: %s; the document loaded before is kept",
             fileName.c_str(), error.ToString().c_str());
    m_loadFailure = error.Reason();
    vt::log::TellUnreadableFile(fileName, m_loadFailure);
    return m_status = XML_PARSE_FAILED;
  }
  m_loadFailure.clear();
  *m_document = std::move(parsed);
  m_fileName = fileName;
  return m_status = XML_SUCCESS;
}

// Unlike Load, this leaves m_loadFailure alone, so GetLoadFailure tells only about files.
int CAppConfig::LoadFromBuffer(std::string_view xmlText, const std::string& source) {
  if (!EnsureDocument()) return m_status = XML_NO_DOCUMENT;
  vt::xml::Document parsed;
  vt::xml::ParseError error;
  if (!parsed.ParseBuffer(xmlText.data(), xmlText.size(), &error)) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CAppConfig::LoadFromBuffer",
           "XML text \"%s\" does not parse: %s; the document loaded before is kept", source.c_str(),
           error.ToString().c_str());
    return m_status = XML_PARSE_FAILED;
  }
  *m_document = std::move(parsed);
  m_fileName = source;
  return m_status = XML_SUCCESS;
}

int CAppConfig::CountNodes(const std::string& xpath) {
  // Set before the document check, so a result of 0 with status 1 can also mean that there is no
  // document or that the XPath failed.
  m_status = XML_SUCCESS;
  if (!m_document) return 0;
  size_t count = 0;
  std::string error;
  if (!m_document->Count(xpath, count, &error)) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CAppConfig::CountNodes",
           "XPath \"%s\" does not evaluate in \"%s\": %s", xpath.c_str(), m_fileName.c_str(),
           error.c_str());
    return 0;
  }
  // The count is capped at INT32_MAX, since the cast could otherwise give a wrong number.
  return count > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(count);
}

int CAppConfig::GetValues(const std::string& key, CStringList& values, bool byXPath) {
  if (!m_document) return m_status = XML_NO_DOCUMENT;
  m_status = XML_SUCCESS;
  if (!byXPath && IsPlainTagName(key)) {
    // The tag search cannot fail, so the list may be emptied first; the XPath way below waits
    // until the selection has worked.
    values.clear();
    CollectByTagName(m_document->RootElement(), key, values);
    return m_status;
  }
  std::string expression = key;
  // With byXPath, "Video/Width" becomes "AppSettings/Video/Width", and a key that already contains
  // "AppSettings" stays as it is. Without it, "Game/Acts/Act/@name" becomes
  // "//Game/Acts/Act/@name", and a key starting with "/" is used unchanged.
  if (byXPath && key.find("AppSettings") == std::string::npos)
    expression = "AppSettings/" + key;
  else if (!byXPath && key.rfind('/', 0) != 0)
    expression = "//" + key;
  std::vector<vt::xml::XPathMatch> matches;
  std::string error;
  if (!m_document->SelectAll(expression, matches, &error)) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CAppConfig::GetValues",
           "Key \"%s\" (XPath \"%s\") does not evaluate in \"%s\": %s", key.c_str(),
           expression.c_str(), m_fileName.c_str(), error.c_str());
    // The status is still XML_SUCCESS from above, so only the log and the untouched list show that
    // the key failed.
    return m_status;
  }
  values.clear();
  values.reserve(matches.size());
  // Attribute values keep their white space; other matches are trimmed.
  for (vt::xml::XPathMatch& match : matches)
    values.push_back(match.kind == vt::xml::MatchKind::Attribute ? std::move(match.text)
                                                                 : TrimWhite(match.text));
  return m_status;
}

namespace {

// Scans every text with `scan`; see GetIntValues for the rules. Returns the status.
template <typename T, typename Scan>
int ScanAll(const CStringList& texts, std::vector<T>& values, Scan scan, const std::string& key,
            const std::string& fileName, const char* function) {
  // "3", "x", "7" gives 3 and 7 with XML_SUCCESS, as "x" is skipped. "3", "", "7" gives only 3
  // with XML_NOTHING_TO_SCAN, as an empty text ends the scan. The list can thus be shorter than
  // the texts, and positions need not match the nodes.
  values.clear();
  for (const std::string& text : texts) {
    T value{};
    const SScan result = scan(text, value);
    if (result.result == EScan::NothingToScan) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, function, "Setting \"%s\" in \"%s\" has an empty value",
             key.c_str(), fileName.c_str());
      return XML_NOTHING_TO_SCAN;
    }
    if (result.result == EScan::NoValue) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, function,
             "Setting \"%s\" in \"%s\": \"%s\" is not a number and is skipped", key.c_str(),
             fileName.c_str(), text.c_str());
      continue;
    }
    // A clamped number is still added; the log line is the only sign of it.
    if (result.clamped)
      VT_LOG(nullptr, WARN_LOG_LEVEL, function,
             "Setting \"%s\" in \"%s\": \"%s\" is out of range and was clamped", key.c_str(),
             fileName.c_str(), text.c_str());
    values.push_back(value);
  }
  return XML_SUCCESS;
}

} // namespace

// The texts go into a local list, so `values` stays untouched when there is no document. A key
// that does not evaluate still counts as success in GetValues, so here it empties `values`, while
// GetValues itself would leave the caller's list alone.
int CAppConfig::GetIntValues(const std::string& key, CIntList& values, bool byXPath) {
  CStringList texts;
  if (GetValues(key, texts, byXPath) != XML_SUCCESS) return m_status = XML_NO_DOCUMENT;
  return m_status = ScanAll<int>(
             texts, values,
             [](const std::string& text, int& value) { return vt::xmlscan::ScanInt(text, value); },
             key, m_fileName, "CAppConfig::GetIntValues");
}

// Follows the same steps and statuses as GetIntValues; only the scan function and the value type
// differ, so a change to one usually belongs in both.
int CAppConfig::GetFloatValues(const std::string& key, CFloatList& values, bool byXPath) {
  CStringList texts;
  if (GetValues(key, texts, byXPath) != XML_SUCCESS) return m_status = XML_NO_DOCUMENT;
  return m_status = ScanAll<float>(
             texts, values,
             [](const std::string& text, float& value) {
               return vt::xmlscan::ScanFloat(text, value);
             },
             key, m_fileName, "CAppConfig::GetFloatValues");
}
