#pragma once

#include <cstdint>

#include "Raster.h"

namespace corvalen {

// The colour composited onto white by its alpha (0 transparent, 255 opaque),
// each channel rounded to nearest: c x a / 255 + 255 x (255 - a) / 255.
Colour blendOverWhite(Colour colour, unsigned alpha);

// The same for one pixel of 8-bit RGBA bytes.
inline Colour rgbaOverWhite(const std::uint8_t* rgba)
{
    return blendOverWhite(rgb(rgba[0], rgba[1], rgba[2]), rgba[3]);
}

} // namespace corvalen
