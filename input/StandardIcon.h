#pragma once

#include <cstdint>

#include "input/PixelLimit.h"
#include "picture/Raster.h"

namespace corvalen {

inline constexpr int standardIconSize = 32;

// The standard application icon, a small program window on white, drawn for
// icon files of type 0 whatever they hold, unless maxPixels is below its size.
Raster standardApplicationIcon(std::uint64_t maxPixels = maxPicturePixels);

} // namespace corvalen
