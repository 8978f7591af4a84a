// Feeds arbitrary bytes to the XML cursor and to the configuration document: every element is
// walked by the reading protocol and every attribute read with every getter; the configuration
// readers and a few XPath counts run on the same bytes. Whatever parses must also save to text
// that parses again, in the writer's layout and in the layout of the text read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/AppConfig.h"
#include "foundation/XmlFile.h"
#include "platform/log/Loging.h"

namespace {

void ReadAttributes(CXmlDocument& doc) {
  std::vector<std::string> names;
  for (vt::xml::Attribute a = doc.GetPosition().element.FirstAttribute(); !a.IsNull(); a = a.Next())
    names.emplace_back(a.Name());
  names.emplace_back("absent");
  for (const std::string& name : names) {
    std::string text;
    int number = 0;
    float single = 0.0f;
    double wide = 0.0;
    char letter = 0;
    char buffer[8];
    CIntList list;
    doc.GetStringAttribute(name, &text);
    doc.GetIntAttribute(name, &number);
    doc.GetHexAttribute(name, &number);
    doc.GetFloatAttribute(name, &single);
    doc.GetDoubleAttribute(name, &single);
    doc.GetDoubleAttribute(name, &wide);
    doc.GetCharAttribute(name, &letter);
    doc.GetTextAttribute(name, buffer);
    doc.GetIntList(name, &list);
  }
}

// The reading protocol: on an element just entered, read it, then each child in turn.
void Walk(CXmlDocument& doc, int depth) {
  ReadAttributes(doc);
  std::string tag;
  doc.GetTagName(&tag);
  if (depth < 64) {
    const int children = doc.CountChildren();
    for (int i = 0; i < children; ++i) {
      doc.NextElement();
      Walk(doc, depth + 1);
    }
  }
  doc.EndElement();
}

void FuzzCursor(const std::string& text) {
  CXmlFile file;
  if (file.LoadFromBuffer(std::string_view(text), "Root") != XML_SUCCESS) return;
  const CXmlDocument::SPosition root = file.GetPosition();
  Walk(file, 0);
  file.SetPosition(root);
  file.GoToChild("Triggers");
  file.SetPosition(root);
  file.SelectNode("Game/Acts/Act[@id=\"PROLOG\"]");
  file.SelectNode("//*[@name]");
  file.NextElement();
  file.Close();

  // What was read must save to text that reads again.
  const std::string saved = file.ToXmlText();
  CXmlFile again;
  if (again.LoadFromBuffer(saved.c_str(), "Root") != XML_SUCCESS) std::abort();
  // So must the text written back in the layout of the text it was read from.
  const std::string relaid = file.ToXmlText(CXmlFile::LayoutOf(text));
  CXmlFile relaidAgain;
  if (relaidAgain.LoadFromBuffer(std::string_view(relaid), "Root") != XML_SUCCESS) std::abort();
}

void FuzzConfig(const std::string& text) {
  CAppConfig* config = CAppConfig::GetInstance();
  config->LoadFromBuffer(text, "fuzz");
  CStringList strings;
  CIntList ints;
  CFloatList floats;
  config->GetStrings("Font", strings);
  config->GetStrings("Loging/SubLog/@name", strings);
  config->GetInts("Edit", ints);
  config->GetInts("FontSize", ints);
  config->GetFloats("Boredom/@min", floats);
  config->GetValues("HorizontalRadius", strings, false);
  config->GetValues("Game/Acts/Act/@name", strings, false);
  config->GetIntValues("Act/@id", ints, false);
  config->CountNodes("//*");
  config->CountNodes("//@*");
  config->CountNodes("Game/Acts/Act");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool silenced = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    return true;
  }();
  (void)silenced;
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzCursor(text);
  // The NUL-terminated form stops at the first NUL byte.
  CXmlFile terminated;
  terminated.LoadFromBuffer(text.c_str(), "");
  FuzzConfig(text);
  return 0;
}
