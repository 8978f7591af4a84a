/*
 * Moves the player's choices between an SPlayerOptions and a small XML file. Loading clears the
 * struct, refuses a file that is absent, fails the size check or does not parse, and hands the
 * open document to ReadPlayerOptions, which looks up each attribute on its own so that one bad
 * value does not cost the others. Saving writes just the fields that are set, so an unset choice
 * is still unset after the next load.
 */
#include "gui/PlayerOptions.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/PlayerData.h"
#include "foundation/XmlFile.h"
#include "platform/fs/FileProbes.h"
#include "platform/log/Loging.h"

namespace {

// The order is that of SPlayerOptions::volumes: the same index picks the name and the value, in
// reading and in writing.
const char* const kVolumeNames[SPlayerOptions::kVolumeCount] = {"music", "effects", "speech"};

void LogBad(const std::string& file, const char* element, const char* attribute,
            const std::string& text, const char* expected) {
  VT_LOG(nullptr, WARN_LOG_LEVEL, "LoadPlayerOptions",
         "\"%s\": <%s %s=\"%s\"> is not %s; the screen's own value is kept", file.c_str(), element,
         attribute, text.c_str(), expected);
}

// The attribute as a whole number or a number with a fraction, the whole text used.
std::optional<double> ParseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // "0.5x" stops at the x and is refused; "inf" and "nan", which strtod accepts, fall to isfinite.
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Reads one attribute of the named child of the root; nullopt when either is missing.
std::optional<std::string> Attribute(CXmlDocument& xml, const char* element,
                                     const char* attribute) {
  const CXmlDocument::SPosition root = xml.GetPosition();
  std::optional<std::string> result;
  if (xml.GoToChild(element) == XML_SUCCESS) {
    std::string text;
    if (xml.GetStringAttribute(attribute, &text) == XML_SUCCESS) result = text;
  }
  // Put back on every path, since the next lookup starts from wherever the cursor stands.
  xml.SetPosition(root);
  return result;
}

} // namespace

bool LoadPlayerOptions(const std::filesystem::path& file, SPlayerOptions& options) {
  // Cleared before the first early return, so a false result leaves no old choices behind.
  options = SPlayerOptions();
  if (!vt::fs::Exists(file)) return false; // the first run: nothing chosen yet
  if (!CPlayerData::SizeAllowed(file, kMaxOptionsFileBytes, "The options")) return false;
  CXmlFile xml(file.string());
  if (xml.Open(0, "Options") != XML_SUCCESS) return false; // logged with the line by the cursor
  ReadPlayerOptions(xml, file.string(), options);
  return true;
}

void ReadPlayerOptions(CXmlDocument& xml, const std::string& file, SPlayerOptions& options) {
  options = SPlayerOptions();
  for (int i = 0; i < SPlayerOptions::kVolumeCount; ++i) {
    const auto text = Attribute(xml, "Volumes", kVolumeNames[i]);
    if (!text) continue;
    const auto value = ParseNumber(*text);
    if (value && *value >= 0.0 && *value <= 1.0)
      options.volumes[size_t(i)] = float(*value);
    else
      LogBad(file, "Volumes", kVolumeNames[i], *text, "a volume from 0 to 1");
  }
  if (const auto text = Attribute(xml, "Display", "windowed")) {
    if (*text == "0" || *text == "1")
      options.windowed = *text == "1";
    else
      LogBad(file, "Display", "windowed", *text, "0 or 1");
  }
  if (const auto text = Attribute(xml, "Speech", "mode")) {
    // The whole text is compared, so "01" or "1 " is refused, and the digit subtraction can give
    // just 0, 1 or 2.
    if (*text == "0" || *text == "1" || *text == "2")
      options.speechMode = (*text)[0] - '0';
    else
      LogBad(file, "Speech", "mode", *text, "0, 1 or 2");
  }
}

bool SavePlayerOptions(const std::filesystem::path& file, const SPlayerOptions& options) {
  if (!CPlayerData::EnsureFolder(file.parent_path())) return false;
  CXmlFile xml(file.string());
  if (xml.Open(1, "Options") != XML_SUCCESS) return false;
  xml.AddChild("Volumes");
  for (int i = 0; i < SPlayerOptions::kVolumeCount; ++i)
    if (options.volumes[size_t(i)])
      xml.SetFloatAttribute(kVolumeNames[i], *options.volumes[size_t(i)]);
  // Back to the root, or Display would be nested inside Volumes.
  xml.GoToParent();
  if (options.windowed) {
    xml.AddChild("Display");
    xml.SetIntAttribute("windowed", *options.windowed ? 1 : 0);
    xml.GoToParent();
  }
  if (options.speechMode) {
    xml.AddChild("Speech");
    xml.SetIntAttribute("mode", *options.speechMode);
    xml.GoToParent();
  }
  // Success is reported only once Close has succeeded.
  return xml.Close() == XML_SUCCESS;
}
