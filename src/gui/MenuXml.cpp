/*
 * Moves values between the menu screens' XML and their fields. The readers seed a local with the
 * current value, let the document overwrite it and store the checked result, so an absent
 * attribute changes nothing. They work on the element the caller has entered; ReadScreenFile opens
 * the file around them.
 */
#include "gui/MenuXml.h"

#include <cmath>
#include <limits>

#include "foundation/XmlFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

namespace {

int ToPixel(float value) {
  if (!std::isfinite(value)) return 0;
  if (value > float(std::numeric_limits<int>::max() / 2))
    return std::numeric_limits<int>::max() / 2;
  if (value < float(std::numeric_limits<int>::min() / 2))
    return std::numeric_limits<int>::min() / 2;
  return static_cast<int>(value);
}

} // namespace

void ReadPosition(CXmlDocument* doc, int& x, int& y) {
  doc->GetIntAttribute("X", &x);
  doc->GetIntAttribute("Y", &y);
}

void ReadColourAndScale(CXmlDocument* doc, ArgbColor& colour, float& scale,
                        const std::string& source) {
  int hex = static_cast<int>(colour);
  if (doc->GetHexAttribute("color", &hex) == XML_SUCCESS) colour = static_cast<ArgbColor>(hex);
  float read = scale;
  doc->GetFloatAttribute("scale", &read);
  if (read > 0.0f && std::isfinite(read))
    scale = read;
  else
    VT_LOG(nullptr, WARN_LOG_LEVEL, "ReadColourAndScale",
           "\"%s\": a text scale of %f is not above 0; %f is kept", source.c_str(), double(read),
           double(scale));
}

void ReadArea(CXmlDocument* doc, SRectI& area) {
  float x0 = float(area.left), y0 = float(area.top), x1 = float(area.right),
        y1 = float(area.bottom);
  doc->GetFloatAttribute("x0", &x0);
  doc->GetFloatAttribute("y0", &y0);
  doc->GetFloatAttribute("x1", &x1);
  doc->GetFloatAttribute("y1", &y1);
  area = SRectI{ToPixel(x0), ToPixel(y0), ToPixel(x1), ToPixel(y1)};
}

void WriteArea(CXmlDocument* doc, const char* name, const SRectI& area) {
  // The new element stays the current one, so the caller must call GoToParent after the last
  // attribute.
  doc->AddChild(name);
  doc->SetIntAttribute("x0", area.left);
  doc->SetIntAttribute("y0", area.top);
  doc->SetIntAttribute("x1", area.right);
  doc->SetIntAttribute("y1", area.bottom);
}

std::string WithoutLineEnds(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void LogPictureFailure(const char* screenFile, const std::filesystem::path& folder) {
  VT_LOG(
      nullptr, WARN_LOG_LEVEL, "InitDeviceObjects",
      "A picture named in \"%s\" is missing, broken or not named in \"%s\"; the screen cannot be shown",
      screenFile, folder.string().c_str());
}

bool ReadScreenFile(CXmlSerializable& screen, const std::filesystem::path& path, const char* reader,
                    std::filesystem::path& folder) {
  vt::fs::CReaderScope scope(reader);
  // Set before the file is opened, so the folder changes even when the result is false.
  folder = path.parent_path();
  CXmlFile file(path.string());
  if (file.Open(0, screen.GetNodeName()) != XML_SUCCESS) return false;
  screen.DeSerialize(&file);
  file.Close();
  return true;
}
