#pragma once

#include "picture/Raster.h"

namespace corvalen {

inline constexpr int standardIconSize = 32;

// The standard application icon, a small program window on white, drawn for
// icon files of type 0 whatever they hold.
Raster standardApplicationIcon();

} // namespace corvalen
