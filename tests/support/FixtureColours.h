#pragma once

// The colours the bitmap and icon fixtures are painted with.
#include "picture/Raster.h"

namespace corvalen::test::colours {

inline constexpr Colour red = rgb(255, 0, 0);
inline constexpr Colour green = rgb(0, 255, 0);
inline constexpr Colour blue = rgb(0, 0, 255);
inline constexpr Colour white = rgb(255, 255, 255);
inline constexpr Colour black = 0;

} // namespace corvalen::test::colours
