// The layout of an XML file as its author wrote it, and writes that leave a file alone when
// its bytes would not change: a file kept in version control shows only what really changed.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "foundation/XmlFile.h"
#include "foundation/XmlMerge.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"
#include "platform/xml/Utf8Check.h"

namespace {

thread_local CXmlWriteLog* t_writeLog = nullptr;

// A file written back is an XML file an author or the program wrote: far below this.
constexpr size_t kMaxPreviousSize = 64u << 20;

// Where the root element starts: the first "<" that opens an element, past the declaration,
// processing instructions, comments and a DOCTYPE (with its internal subset). npos if none.
size_t RootStart(std::string_view text, size_t at) {
  while ((at = text.find('<', at)) != std::string_view::npos) {
    const std::string_view rest = text.substr(at);
    size_t end = std::string_view::npos;
    if (rest.substr(0, 2) == "<?")
      end = text.find("?>", at + 2);
    else if (rest.substr(0, 4) == "<!--")
      end = text.find("-->", at + 4);
    else if (rest.substr(0, 2) == "<!") {
      const size_t close = text.find('>', at);
      const size_t subset = text.find('[', at);
      end = subset < close ? text.find("]>", subset) : close;
    } else {
      return at;
    }
    if (end == std::string_view::npos) return end;
    at = end + 1;
  }
  return at;
}

// A prolog whose declaration names an encoding other than UTF-8 (the text is written in
// UTF-8 whatever it was read in, and the prolog's comments are in that encoding) gives way
// to the writer's own declaration.
std::string Utf8Prolog(std::string prolog, const std::string& lineEnd) {
  const size_t start = prolog.find("<?xml");
  const size_t end = start == std::string::npos ? start : prolog.find("?>", start);
  if (end == std::string::npos) return prolog;
  const std::optional<std::string> encoding =
      vt::xml::DeclarationEncoding(std::string_view(prolog).substr(start, end + 2 - start));
  if (!encoding || *encoding == "utf-8" || *encoding == "utf8") return prolog;
  return "<?xml version=\"1.0\"?>" + lineEnd;
}

// An attribute written as another form of the number the replaced file held keeps that
// file's text, element by element while both trees have the same elements in the same
// places: the writer's form of a number would otherwise change every such line.
void KeepNumberTexts(vt::xml::Node now, vt::xml::Node before) {
  if (now.IsNull() || before.IsNull() || std::strcmp(now.Name(), before.Name()) != 0) return;
  for (vt::xml::Attribute a = now.FirstAttribute(); !a.IsNull(); a = a.Next()) {
    const char* old = before.FindAttribute(a.Name());
    if (old != nullptr && std::strcmp(old, a.Value()) != 0 &&
        vt::xml::SameNumberText(old, a.Value()))
      now.SetAttribute(a.Name(), old);
  }
  vt::xml::Node child = now.FirstChildElement();
  vt::xml::Node oldChild = before.FirstChildElement();
  for (; !child.IsNull() && !oldChild.IsNull();
       child = child.NextSiblingElement(), oldChild = oldChild.NextSiblingElement())
    KeepNumberTexts(child, oldChild);
}

} // namespace

vt::xml::SaveLayout CXmlFile::LayoutOf(std::string_view text) {
  vt::xml::SaveLayout layout;
  // A text in UTF-16 or UTF-32 is written in UTF-8: nothing of its bytes' layout carries over.
  if (text.find('\0') != std::string_view::npos || text.substr(0, 2) == "\xFF\xFE" ||
      text.substr(0, 2) == "\xFE\xFF")
    return layout;
  size_t at = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") layout.byteOrderMark = true, at = 3;
  const size_t root = RootStart(text, at);
  if (root == std::string_view::npos) return vt::xml::SaveLayout();
  const size_t firstBreak = text.find('\n', root);
  if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r')
    layout.lineEnd = "\r\n";
  layout.prolog = Utf8Prolog(std::string(text.substr(at, root - at)), layout.lineEnd);
  // The element's lines: the line after the root's start shows one level's indent; a root
  // with no line break before its end is all on one line.
  const size_t last = text.find_last_not_of(" \t\r\n");
  if (firstBreak == std::string_view::npos || firstBreak > last) {
    layout.oneLine = true;
  } else {
    const size_t lineStart = firstBreak + 1;
    const size_t content = text.find_first_not_of(" \t", lineStart);
    if (content != std::string_view::npos && text[content] == '<')
      layout.indent = std::string(text.substr(lineStart, content - lineStart));
  }
  layout.finalLineEnd = !text.empty() && text.back() == '\n';
  // "<a/>" or "<a />", as most of the file's empty elements are written.
  int blank = 0, tight = 0;
  for (size_t slash = text.find("/>", root); slash != std::string_view::npos;
       slash = text.find("/>", slash + 2))
    (slash > 0 && text[slash - 1] == ' ' ? blank : tight) += 1;
  if (blank + tight > 0) layout.blankBeforeSlash = blank >= tight;
  return layout;
}

vt::xml::SaveLayout CXmlFile::DataFileLayout() {
  vt::xml::SaveLayout layout;
  layout.prolog.clear();
  layout.blankBeforeSlash = false;
  return layout;
}

bool CXmlFile::ReadPrevious(std::string& bytes) const {
  // Only a plain file is read and compared: whatever else stands there is the write's to judge.
  const std::filesystem::path target = vt::fs::WritablePath(m_fileName);
  if (!vt::fs::IsPlainFile(target)) return false;
  size_t size = 0;
  const std::unique_ptr<char[]> buffer =
      vt::fs::ReadWholeFileBuffer(target, 0, kMaxPreviousSize, size);
  if (!buffer) return false;
  bytes.assign(buffer.get(), size);
  return true;
}

void CXmlFile::Note(bool written) const {
  if (t_writeLog != nullptr)
    (written ? t_writeLog->m_written : t_writeLog->m_unchanged).push_back(m_fileName);
}

// The previous file with the changes from base to the document applied, in its own layout.
bool CXmlFile::MergeIntoPrevious(const std::string& previous, const vt::xml::Document& base,
                                 const vt::xml::SaveLayout& layout, std::string& text) {
  vt::xml::Document file;
  if (!file.ParseBufferKeepingComments(previous.data(), previous.size(), nullptr)) return false;
  vt::xml::MergeChanges(file.RootElement(), base.RootElement(), GetDocument()->RootElement());
  text = file.SaveToString(layout);
  return true;
}

// Written in the layout of the file it replaces when that one parses (a file that does not
// parse gives no layout worth keeping), its numbers in the forms that file wrote them, and
// not at all when the bytes are the same. A file written back from what was read changes
// only what the program changed, and is not written when the program changed nothing.
int CXmlFile::SaveKeepingLayout() {
  std::string previous;
  const bool had = ReadPrevious(previous);
  vt::xml::Document parsed;
  const bool parses = had && parsed.ParseBuffer(previous.data(), previous.size(), nullptr);
  const vt::xml::SaveLayout layout = parses ? LayoutOf(previous) : m_newFileLayout;
  vt::xml::Document base;
  const bool hasBase = m_hasBase && base.ParseBuffer(m_baseText.data(), m_baseText.size(), nullptr);
  if (hasBase && vt::xml::SameTree(base.RootElement(), GetDocument()->RootElement())) {
    Note(false);
    return XML_SUCCESS;
  }
  std::string text;
  if (!(hasBase && parses && MergeIntoPrevious(previous, base, layout, text))) {
    if (parses) KeepNumberTexts(GetDocument()->RootElement(), parsed.RootElement());
    text = ToXmlText(layout);
  }
  // Whatever the old file's layout, what is written reads back.
  vt::xml::Document check;
  if (!check.ParseBuffer(text.data(), text.size(), nullptr))
    text = ToXmlText(vt::xml::SaveLayout());
  if (had && text == previous) {
    Note(false);
    return XML_SUCCESS;
  }
  // The atomic writer gives the new file the replaced one's permissions.
  if (!vt::fs::WriteFileAtomically(m_fileName, text)) return XML_SAVE_FAILED;
  Note(true);
  return XML_SUCCESS;
}

CXmlWriteLog::CXmlWriteLog() : m_outer(t_writeLog) { t_writeLog = this; }
CXmlWriteLog::~CXmlWriteLog() { t_writeLog = m_outer; }
