#pragma once
// The foundation's objects that exist once, with their ranks in the release order
// (foundation/Singletons.h; the ranks of all layers are listed in docs/architecture.md,
// "Objects that exist once").

#include "foundation/Singletons.h"

namespace vt::singletons {

inline constexpr SSingleton kAppConfig{100, "CAppConfig"};
inline constexpr SSingleton kGlobalPaths{300, "CGlobalPaths"};
inline constexpr SSingleton kResourcePacks{1500, "CResourcePacks"};
// The picture decoding thread (platform/image/PictureDecodes.h), below this layer: after the
// frame cache and every screen and scene object that asks it for pictures.
inline constexpr SSingleton kPictureDecodes{1950, "CPictureDecodes"};

} // namespace vt::singletons
