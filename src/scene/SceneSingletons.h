#pragma once
// The scene's objects that exist once, with their ranks in the release order
// (foundation/Singletons.h; the ranks of all layers are listed in docs/architecture.md,
// "Objects that exist once").

#include "foundation/Singletons.h"

namespace vt::singletons {

inline constexpr SSingleton kPathFinder{200, "CPathFinder"};
inline constexpr SSingleton kScreenFader{1600, "CScreenFader"};
// After every screen and scene object that holds its frames.
inline constexpr SSingleton kFrameCache{1900, "CFrameCache"};

} // namespace vt::singletons
