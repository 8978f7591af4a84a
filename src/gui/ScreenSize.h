#pragma once
// The game picture's size, the frame every screen coordinate lives in.

#include "platform/gfx/GfxTypes.h"

inline constexpr int kScreenWidth = kGamePictureWidth;
inline constexpr int kScreenHeight = kGamePictureHeight;
