#pragma once
// The sound's objects that exist once, with their ranks in the release order
// (foundation/Singletons.h; the ranks of all layers are listed in docs/architecture.md,
// "Objects that exist once").

#include "foundation/Singletons.h"

namespace vt::singletons {

// Last of all: what plays through it (the scene's and the screens' sounds) is gone before.
inline constexpr SSingleton kGameSound{2000, "CGameSound"};

} // namespace vt::singletons
