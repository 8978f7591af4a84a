#pragma once
// Small rules of the game frame and its drawing, kept apart so they can be checked alone.

#include <string>
#include <vector>

// The hover label's top-left corner for a text `width` pixels wide, drawn by a font
// `fontHeight` pixels high, centred under the cursor's label point (x, y) and kept one pixel
// inside the 800 x 600 picture.
struct SLabelPlace {
  float left = 0.0f;
  float top = 0.0f;
};
SLabelPlace PlaceHoverLabel(float x, float y, float width, float fontHeight);

class CTextureFont;
// Draws the hover label `text` with `font`, placed by PlaceHoverLabel from the cursor's
// label point (x, y), with the height of the rows the font draws (taller than its nominal
// size), so that no part of a glyph is cut at the picture's edges. Yellow, with a dark rim so
// that it reads on light pictures too. False when the font cannot measure or draw.
bool DrawHoverLabelText(CTextureFont& font, float x, float y, const std::string& text);

// The steps a frame of `dt` seconds advances the location by: `maxStep` each, then the rest
// (0.042 s in play, 0.03 s while a clip is skipped). A frame of 0 s (or less) gives none.
std::vector<float> LocationSteps(float dt, float maxStep = 0.042f);
