#pragma once
// The one process-wide XML document for queries by XPath: the settings file
// "appsettings.xml" at start-up, and whatever file a reader loads into it later to count or
// list nodes (each Load replaces what it held, so a value comes from the file loaded last).
//
// Lists: CStringList = std::vector<std::string>, CIntList = std::vector<int>,
// CFloatList = std::vector<float>. A setting is present when its list is not empty; its value
// is the first entry.
//
// Statuses (XmlStatus.h): 1, -1001, -1003, -1004. (-1000 and -1002 belong to parsers whose
// document creation or node-list length can fail; ours cannot, so they never occur.)
// A Load that fails (missing file, malformed XML) returns -1001, logs the file name and the
// reason, and keeps the document it held: nothing already loaded is lost.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/XmlDocument.h"
#include "foundation/XmlStatus.h"
#include "platform/xml/XmlTree.h"

using CStringList = std::vector<std::string>;
using CFloatList = std::vector<float>;

class CAppConfig {
public:
  // The instance, created on first use with an empty document.
  static CAppConfig* GetInstance();
  // Destroys the instance; the next GetInstance starts afresh.
  static void Release();

  // "" makes an empty document (status 1); any other path also loads that file.
  int Create(const std::string& path);
  // Parses the file (relative to the working directory, or absolute; found ignoring case)
  // in place of the document: 1, or -1001 (the previous document stays), -1003 without one.
  int Load(const std::string& fileName);
  // The same for text in memory; `source` names it in log lines.
  int LoadFromBuffer(std::string_view xmlText, const std::string& source);

  // The number of nodes the XPath selects; 0 without a document or when it does not
  // evaluate (logged). Sets the status to 1.
  int CountNodes(const std::string& xpath);

  // The text content of the selected nodes (an element's trimmed text, an attribute's value),
  // in document order. byXPath true: a key without "AppSettings" in it becomes
  // "AppSettings/" + key, evaluated as XPath from the document. byXPath false: every element
  // of that tag name at any depth; a key shaped as a path ("Game/Acts/Act/@name") is
  // evaluated as that XPath from any depth. A key that does not evaluate leaves the list
  // untouched with status 1 (logged); a key that selects nothing empties it (status 1).
  // -1003 without a document (list untouched).
  int GetValues(const std::string& key, CStringList& values, bool byXPath);
  // GetValues, then each text scanned as "%d" / "%f". Any GetValues failure gives -1003 with
  // the list untouched. A text with nothing to scan (empty or blank) gives -1004 and stops,
  // keeping what was read; a text that is not a number is skipped (logged). Numbers are
  // clamped to the type's range; "nan" and "inf" are skipped.
  int GetIntValues(const std::string& key, CIntList& values, bool byXPath);
  int GetFloatValues(const std::string& key, CFloatList& values, bool byXPath);
  // The settings readers: the same three with byXPath true.
  int GetStrings(const std::string& key, CStringList& values) {
    return GetValues(key, values, true);
  }
  int GetInts(const std::string& key, CIntList& values) { return GetIntValues(key, values, true); }
  int GetFloats(const std::string& key, CFloatList& values) {
    return GetFloatValues(key, values, true);
  }

  int GetStatus() const { return m_status; }
  bool HasDocument() const { return m_document != nullptr; }
  // The file (or source) loaded last; "" when none.
  const std::string& GetFileName() const { return m_fileName; }
  // Why the last Load failed, in plain words ("it does not parse (...)"); empty after a load.
  const std::string& GetLoadFailure() const { return m_loadFailure; }

  CAppConfig(const CAppConfig&) = delete;
  CAppConfig& operator=(const CAppConfig&) = delete;
  ~CAppConfig();

private:
  CAppConfig();
  bool EnsureDocument();

  std::unique_ptr<vt::xml::Document> m_document;
  int m_status = XML_SUCCESS;
  std::string m_fileName;
  std::string m_loadFailure;
};
