#pragma once
// Finds a font file for a family name through fontconfig.
//
// fontconfig never says "not found": it answers an unknown family with some other face. So
// the family of its answer is compared with the one asked for; when they differ the
// substitution is logged and the game's fallback family is used instead, so the same
// unknown name gives the same face on every machine that has the fallback.

#include <string>

namespace vt::font {

inline constexpr const char* kFallbackFamily = "DejaVu Sans";

struct SFontFace {
  std::string file;         // path of the font file
  int index = 0;            // face index inside the file
  std::string family;       // family of the face found
  bool bold = false;        // the face itself is bold (no emboldening needed)
  bool italic = false;      // the face itself is italic or oblique
  bool substituted = false; // the asked family was not available
};

// False, with a log line, only when fontconfig finds no usable face at all.
bool FindFontFace(const std::string& family, bool bold, bool italic, SFontFace* face);

} // namespace vt::font
