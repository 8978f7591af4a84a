#pragma once
// The keys of "appsettings.xml" the start-up reads, with their defaults. Of a key with
// several nodes only the first value counts, except "FontStyle", whose every value adds.

#include <cstdint>
#include <optional>
#include <string>

class CAppConfig;

struct SStartupSettings {
  int edit = 0;                            // "Edit": non-zero enables the editor
  int timerElapse = 66;                    // "timer_elapse", milliseconds (editor-enabled runs)
  std::optional<int> minimumEdge;          // "minimum_edge": the scroll margin
  std::optional<int> minimumClickDistance; // "minimum_click_distance"
  std::optional<bool> idleOnFinishPlay;    // "IdleOnFinishPlay": value > 0
  std::string font;                        // "Font": face name; required
  int fontSize = 0;                        // "FontSize": required (non-zero)
  uint32_t fontStyle = 0;                  // "FontStyle": 1 bold, 2 italic
  uint8_t charSet = 204;               // "LanguageCharset": "Russian" (or missing) 204, else 238
  std::optional<float> boredomMin;     // "Boredom/@min", seconds
  std::optional<float> boredomMax;     // "Boredom/@max", seconds
  std::optional<int> horizontalRadius; // "HorizontalRadius", by tag name anywhere

  std::string fontRefused; // why "Font" or "FontSize" was refused; "" when not

  // The font check of the start: a face and a non-zero size.
  bool HasFont() const { return !font.empty() && fontSize != 0; }
};

// The largest font size taken, either sign: the hover label on the 800 x 600 picture is 14 in
// the sample game, and up to 128 the glyphs still fit the font's largest sheet (2048 x 2048).
constexpr int kMaxFontSize = 128;
// The longest face name taken: the font keeps 79 characters of it, so a longer name cannot
// name the face meant (family names are a few words).
constexpr size_t kMaxFontNameLength = 79;

// Reads every key from the settings document loaded in `config`. A "FontSize" beyond
// kMaxFontSize or a "Font" longer than kMaxFontNameLength is refused (left empty or 0, so
// the start's font check fails) with a warning naming `source` and the value, before
// anything is built from it.
SStartupSettings ReadStartupSettings(CAppConfig& config,
                                     const std::string& source = "appsettings.xml");
