#include "app/StartupSettings.h"

#include "foundation/AppConfig.h"

namespace {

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

} // namespace

SStartupSettings ReadStartupSettings(CAppConfig& config) {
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
  return settings;
}
