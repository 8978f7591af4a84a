#pragma once
// The keys of "appsettings.xml" the start-up reads, with their defaults. Of a key with
// several nodes only the first value counts, except "FontStyle", whose every value adds.

#include <cstdint>
#include <optional>
#include <string>

class CAppConfig;

struct SStartupSettings {
  int edit = 0;                // "Edit": non-zero enables the editor
  int timerElapse = 66;        // "timer_elapse", milliseconds (editor-enabled runs)
  std::optional<int> minimumEdge;          // "minimum_edge": the scroll margin
  std::optional<int> minimumClickDistance; // "minimum_click_distance"
  std::optional<bool> idleOnFinishPlay;    // "IdleOnFinishPlay": value > 0
  std::string font;            // "Font": face name; required
  int fontSize = 0;            // "FontSize": required (non-zero)
  uint32_t fontStyle = 0;      // "FontStyle": 1 bold, 2 italic
  uint8_t charSet = 204;       // "LanguageCharset": "Russian" (or missing) 204, else 238
  std::optional<float> boredomMin;      // "Boredom/@min", seconds
  std::optional<float> boredomMax;      // "Boredom/@max", seconds
  std::optional<int> horizontalRadius;  // "HorizontalRadius", by tag name anywhere

  // The font check of the start: a face and a non-zero size.
  bool HasFont() const { return !font.empty() && fontSize != 0; }
};

// Reads every key from the settings document loaded in `config`.
SStartupSettings ReadStartupSettings(CAppConfig& config);
