#pragma once
// The XML cursor bound to a file (or to text already in memory).
//
//   Read a file:   CXmlFile file(path); if (file.Open(0, obj.GetNodeName()) == 1)
//                  obj.DeSerialize(&file); file.Close();
//   Read memory:   CXmlFile file; if (file.LoadFromBuffer(text, obj.GetNodeName()) == 1) ...
//   Write a file:  CXmlFile file(path); file.Open(1, obj.GetNodeName());
//                  obj.Serialize(&file); file.Close();   // Close saves, atomically
//
// The root name given for reading only names a provisional root that the parsed file
// replaces; the name of the root element read is never checked. A file that is missing or
// does not parse gives -1001 and a log line with the file name, the parser's reason and the
// line and column; the cursor then keeps the provisional root (reads give defaults).
//
// A file written over one that parses keeps that one's layout (declaration or none, indent,
// line ends, "<a/>" or "<a />"), and a file whose bytes would not change is not written at
// all: an author's version control shows only what changed. It keeps the replaced file's
// permissions.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/XmlDocument.h"

class CXmlFile : public CXmlDocument {
public:
  CXmlFile(); // no file: for LoadFromBuffer
  explicit CXmlFile(const std::string& fileName);

  // Mode 0: parses the file and stands on its root element (1), or -1001. Mode 1: a new
  // document with the given root, ready for writing (1). The status field keeps AddChild's
  // value when parsing fails.
  int Open(int mode, std::string rootName) override;
  // In mode 1 saves the document to the file name (atomically, in the layout of the file it
  // replaces, and only when the bytes change); returns and keeps the file status: 1, -1003
  // without a document, -1005 when saving failed (logged). Releases nothing.
  int Close() override;
  // Parses NUL-terminated text (a null pointer is a parse failure) and stands on its root
  // element as after Open for reading: 1, or -1001.
  virtual int LoadFromBuffer(const char* xmlText, std::string rootName);
  // The same for text of a known length (need not be NUL-terminated).
  int LoadFromBuffer(std::string_view xmlText, std::string rootName);

  // A file written back from what the program read: `baseText` is what the program writes for
  // the file as it read it. A write then changes only what differs between that and what is
  // written now, in the file as it is on disk (its comments, unknown elements and attributes
  // and untouched values stay, see XmlMerge.h), and writes nothing when nothing differs.
  void WriteChangesOnly(std::string baseText) {
    m_baseText = std::move(baseText);
    m_hasBase = true;
  }

  // The layout a file gets when there is none to keep (no file, or one that does not parse);
  // the writer's own unless set.
  void SetNewFileLayout(const vt::xml::SaveLayout& layout) { m_newFileLayout = layout; }
  // The layout of the game's data files as the sample game writes them: no declaration, two
  // blanks per level, "<a/>".
  static vt::xml::SaveLayout DataFileLayout();

  // The layout an existing file's text shows (the writer's own for text without an element).
  static vt::xml::SaveLayout LayoutOf(std::string_view text);

  // Elements each later parse gathers for a reader (see vt::xml::Document::GatherOnParse and
  // CXmlDocument::GatheredElements).
  void GatherOnParse(std::vector<std::string> names) { m_gatherNames = std::move(names); }

  int GetFileStatus() const { return m_fileStatus; }
  const std::string& GetFileName() const { return m_fileName; }

protected:
  std::string Describe() const override;

private:
  int ParseInto(const void* data, size_t size, const std::string& source);
  bool ReadPrevious(std::string& bytes) const;
  int SaveKeepingLayout();
  bool MergeIntoPrevious(const std::string& previous, const vt::xml::Document& base,
                         const vt::xml::SaveLayout& layout, std::string& text);
  void Note(bool written) const;

  int m_fileStatus = XML_SUCCESS;
  std::string m_fileName;
  std::string m_baseText;
  bool m_hasBase = false;
  vt::xml::SaveLayout m_newFileLayout;
  std::vector<std::string> m_gatherNames;
};

// While one lives, the files that CXmlFile writes on this thread are listed: those written
// and those left alone because their bytes were already the same (a save's report).
class CXmlWriteLog {
public:
  CXmlWriteLog();
  ~CXmlWriteLog();
  CXmlWriteLog(const CXmlWriteLog&) = delete;
  CXmlWriteLog& operator=(const CXmlWriteLog&) = delete;
  const std::vector<std::string>& Written() const { return m_written; }
  const std::vector<std::string>& Unchanged() const { return m_unchanged; }

private:
  friend class CXmlFile;
  CXmlWriteLog* m_outer;
  std::vector<std::string> m_written, m_unchanged;
};
