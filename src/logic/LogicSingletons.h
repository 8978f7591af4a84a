#pragma once
// The logic's objects that exist once, with their ranks in the release order
// (foundation/Singletons.h; the ranks of all layers are listed in docs/architecture.md,
// "Objects that exist once").

#include "foundation/Singletons.h"

namespace vt::singletons {

inline constexpr SSingleton kGame{400, "CGame"};
inline constexpr SSingleton kGameState{500, "CGameState"};
inline constexpr SSingleton kSavesMap{600, "CSavesMap"};

} // namespace vt::singletons
