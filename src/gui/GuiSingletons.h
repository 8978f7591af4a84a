#pragma once
// The screens that exist once, with their ranks in the release order (foundation/Singletons.h;
// the ranks of all layers are listed in docs/architecture.md, "Objects that exist once").

#include "foundation/Singletons.h"

namespace vt::singletons {

inline constexpr SSingleton kMapScreen{700, "CMapScreen"};
inline constexpr SSingleton kInventoryScreen{800, "CInventoryScreen"};
inline constexpr SSingleton kUserMenu{900, "CUserMenu"};
inline constexpr SSingleton kOptionsScreen{1000, "COptionsScreen"};
inline constexpr SSingleton kMessageBox{1100, "CMessageBox"};
inline constexpr SSingleton kSaveScreen{1200, "CSaveScreen"};
inline constexpr SSingleton kAuthorsScreen{1300, "CAuthorsScreen"};
inline constexpr SSingleton kNarrator{1400, "CNarrator"};
inline constexpr SSingleton kLoadingScreen{1700, "CLoadingScreen"};
inline constexpr SSingleton kActBeginVisualization{1800, "CActBeginVisualization"};

} // namespace vt::singletons
