#include "app/FrameRules.h"

#include "platform/font/TextureFont.h"
#include "platform/gfx/GfxTypes.h"

namespace {
// Yellow, like the editor's texts.
constexpr ArgbColor kHoverLabelColour = 0xFFFFFF00;
// A dark rim one pixel wide around the yellow glyphs: plain yellow cannot be read on the light
// pictures a game may have (parchment, a cream chart), and the rim keeps a label at the
// picture's edge from running into it.
constexpr ArgbColor kHoverLabelRim = 0xFF000000;
constexpr float kRimOffsets[][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                    {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
} // namespace

SLabelPlace PlaceHoverLabel(float x, float y, float width, float fontHeight) {
  SLabelPlace place{x - width * 0.5f, y};
  if (place.left < 1.0f)
    place.left = 1.0f;
  else if (place.left + width >= float(kGamePictureWidth))
    place.left = float(kGamePictureWidth) - width - 1.0f;
  if (place.top < 1.0f)
    place.top = 1.0f;
  else if (place.top + fontHeight >= float(kGamePictureHeight))
    place.top = float(kGamePictureHeight) - fontHeight - 1.0f;
  return place;
}

bool DrawHoverLabelText(CTextureFont& font, float x, float y, const std::string& text) {
  STextExtent extent;
  if (!font.GetTextExtent(text.c_str(), &extent)) return false;
  // The drawn row's height, not the font's nominal size: its glyphs reach further down.
  const SLabelPlace place = PlaceHoverLabel(x, y, float(extent.cx), float(extent.cy));
  for (const auto& offset : kRimOffsets)
    font.DrawText(place.left + offset[0], place.top + offset[1], kHoverLabelRim, text.c_str(), 0);
  return font.DrawText(place.left, place.top, kHoverLabelColour, text.c_str(), 0);
}

std::vector<float> LocationSteps(float dt, float maxStep) {
  std::vector<float> steps;
  // A bound on the number of steps: a frame after a long stall (a debugger, a suspended
  // machine) must not freeze the game for as long again.
  constexpr int kMaxSteps = 240;
  // What float subtraction leaves over (0.09 - 3 x 0.03) is not a step of its own.
  constexpr float kLeftOver = 1e-6f;
  for (float t = dt; t > kLeftOver && int(steps.size()) < kMaxSteps; t -= maxStep)
    steps.push_back(t > maxStep ? maxStep : t);
  return steps;
}
