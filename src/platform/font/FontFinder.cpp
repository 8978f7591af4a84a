#include "platform/font/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>

#include "platform/log/Loging.h"

namespace vt::font {
namespace {

std::mutex g_fontconfigLock;

// fontconfig holds its configuration and its caches until FcFini. Given back when the program
// ends (every pattern of a lookup is destroyed by then), so a leak check at the end finds
// nothing of fontconfig's to report; a lookup after it starts fontconfig again.
void ReleaseFontconfig() {
  std::lock_guard<std::mutex> guard(g_fontconfigLock);
  FcFini();
}

// Starts fontconfig (FcInit does nothing once it has run); its release at the program's end is
// registered the first time.
bool StartFontconfig() {
  if (!FcInit()) return false;
  static const bool registered = std::atexit(ReleaseFontconfig) == 0;
  (void)registered;
  return true;
}

// Family names compare as fontconfig compares them: ignoring ASCII case and blanks.
bool SameFamily(const char* a, const char* b) {
  auto next = [](const char*& p) {
    while (*p == ' ') ++p;
    return *p;
  };
  for (;;) {
    char ca = next(a);
    char cb = next(b);
    if (ca >= 'A' && ca <= 'Z') ca = char(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = char(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (ca == 0) return true;
    ++a;
    ++b;
  }
}

// One fontconfig match; false when fontconfig has no face or no file for it.
bool Match(const std::string& family, bool bold, bool italic, SFontFace* face, bool* exact) {
  if (!StartFontconfig()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;

  bool found = false;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
    found = true;
    face->file = reinterpret_cast<const char*>(file);
    int index = 0;
    face->index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    face->bold = weight >= FC_WEIGHT_DEMIBOLD;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    face->italic = slant != FC_SLANT_ROMAN;
    // A face may carry several family names (e.g. "DejaVu Sans" and "DejaVu Sans
    // Condensed"); any of them matching the request counts.
    *exact = false;
    face->family.clear();
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      if (i == 0) face->family = reinterpret_cast<const char*>(name);
      if (SameFamily(reinterpret_cast<const char*>(name), family.c_str())) {
        face->family = reinterpret_cast<const char*>(name);
        *exact = true;
      }
    }
  }
  FcPatternDestroy(match);
  return found;
}

} // namespace

bool FindFontFace(const std::string& family, bool bold, bool italic, SFontFace* face) {
  std::lock_guard<std::mutex> guard(g_fontconfigLock);
  bool exact = false;
  SFontFace answer;
  const bool found = !family.empty() && Match(family, bold, italic, &answer, &exact);
  if (found && exact) {
    *face = answer;
    return true;
  }
  SFontFace fallback;
  bool fallbackExact = false;
  if (Match(kFallbackFamily, bold, italic, &fallback, &fallbackExact)) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "FindFontFace",
           "Font family \"%s\" is not installed (fontconfig offered \"%s\"); using \"%s\" from %s",
           family.c_str(), found ? answer.family.c_str() : "nothing", fallback.family.c_str(),
           fallback.file.c_str());
    *face = fallback;
    face->substituted = true;
    return true;
  }
  if (found) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "FindFontFace",
           "Font family \"%s\" is not installed and neither is \"%s\"; using \"%s\" from %s",
           family.c_str(), kFallbackFamily, answer.family.c_str(), answer.file.c_str());
    *face = answer;
    face->substituted = true;
    return true;
  }
  VT_LOG(nullptr, ERROR_LOG_LEVEL, "FindFontFace", "No font face found for \"%s\"", family.c_str());
  return false;
}

} // namespace vt::font
