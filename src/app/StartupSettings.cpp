/*
 * Turns the loaded settings document into one SStartupSettings. Each key goes through a small
 * helper that yields an optional or a plain value, so ReadStartupSettings can fill in a default at
 * once or leave the field unset, which lets the start tell a missing key from a given one. The
 * font check runs last because it judges the finished font fields and blanks a bad one.
 */
#include "app/StartupSettings.h"

#include "foundation/AppConfig.h"
#include "platform/log/Loging.h"

namespace {

// Gives nullopt unless the call returns 1 and the list holds something, so front() is never taken
// from an empty list and the caller picks its own fallback.
std::optional<int> FirstInt(CAppConfig& config, const std::string& key, bool byXPath = true) {
  CIntList values;
  if (config.GetIntValues(key, values, byXPath) == 1 && !values.empty()) return values.front();
  return std::nullopt;
}

std::optional<float> FirstFloat(CAppConfig& config, const std::string& key) {
  CFloatList values;
  if (config.GetFloats(key, values) == 1 && !values.empty()) return values.front();
  return std::nullopt;
}

std::optional<std::string> FirstString(CAppConfig& config, const std::string& key) {
  CStringList values;
  if (config.GetStrings(key, values) == 1 && !values.empty()) return values.front();
  return std::nullopt;
}

// Matches parts of the text, case included: "BoldItalic" in one value gives 1 | 2 = 3, as do
// "Bold" and "Italic" in two values, while "bold" adds nothing.
uint32_t ReadFontStyle(CAppConfig& config) {
  CStringList values;
  uint32_t style = 0;
  if (config.GetStrings("FontStyle", values) != 1) return style;
  for (const std::string& value : values) {
    if (value.find("Bold") != std::string::npos) style |= 1;
    if (value.find("Italic") != std::string::npos) style |= 2;
  }
  return style;
}

// Refuses a size or a face name no font can have, with a warning quoting it (a long name
// only by its start and length).
void RefuseAbsurdFont(SStartupSettings& settings, const std::string& source) {
  // The two signs are compared separately because an absolute value would overflow for the lowest
  // int. 128 and -128 pass, 129 is refused.
  if (settings.fontSize > kMaxFontSize || settings.fontSize < -kMaxFontSize) {
    // Built before the size is zeroed, otherwise the warning would quote 0.
    settings.fontRefused = "\"FontSize\" " + std::to_string(settings.fontSize) + " is beyond " +
                           std::to_string(kMaxFontSize) + " (either sign)";
    settings.fontSize = 0;
  }
  if (settings.font.size() > kMaxFontNameLength) {
    if (!settings.fontRefused.empty()) settings.fontRefused += "; ";
    settings.fontRefused += "\"Font\" \"" + settings.font.substr(0, 40) + "...\" has " +
                            std::to_string(settings.font.size()) + " characters, more than " +
                            std::to_string(kMaxFontNameLength);
    settings.font.clear();
  }
  if (!settings.fontRefused.empty())
    VT_LOG(nullptr, WARN_LOG_LEVEL, "ReadStartupSettings", "%s: %s; refused", source.c_str(),
           settings.fontRefused.c_str());
}

} // namespace

SStartupSettings ReadStartupSettings(CAppConfig& config, const std::string& source) {
  SStartupSettings settings;
  settings.edit = FirstInt(config, "Edit").value_or(0);
  settings.timerElapse = FirstInt(config, "timer_elapse").value_or(66);
  settings.minimumEdge = FirstInt(config, "minimum_edge");
  settings.minimumClickDistance = FirstInt(config, "minimum_click_distance");
  if (auto idle = FirstInt(config, "IdleOnFinishPlay")) settings.idleOnFinishPlay = *idle > 0;
  settings.font = FirstString(config, "Font").value_or("");
  settings.fontSize = FirstInt(config, "FontSize").value_or(0);
  settings.fontStyle = ReadFontStyle(config);
  if (auto charset = FirstString(config, "LanguageCharset"))
    settings.charSet = *charset == "Russian" ? 204 : 238;
  settings.boredomMin = FirstFloat(config, "Boredom/@min");
  settings.boredomMax = FirstFloat(config, "Boredom/@max");
  settings.horizontalRadius = FirstInt(config, "HorizontalRadius", false);
  RefuseAbsurdFont(settings, source);
  return settings;
}
