#pragma once

#include <cstdint>

#include "input/DecodeOptions.h"
#include "picture/Raster.h"

namespace corvalen {

// The colour composited onto a background by its alpha (0 transparent, 255
// opaque), each channel rounded to nearest: c x a / 255 + b x (255 - a) / 255.
Colour blendOver(Colour colour, unsigned alpha, Colour background);

// The same onto white.
inline Colour blendOverWhite(Colour colour, unsigned alpha)
{
    return blendOver(colour, alpha, rgb(255, 255, 255));
}

// A pixel with alpha as the decoding options ask: onto their background when
// they give one; else fully transparent as a transparent pixel that the
// classic layout draws white, partly transparent blended onto white.
inline Colour composite(Colour colour, unsigned alpha, const DecodeOptions& options)
{
    if (options.background)
        return blendOver(colour, alpha, *options.background);
    if (alpha == 0)
        return transparentOver(rgb(255, 255, 255));
    return blendOverWhite(colour, alpha);
}

// The same for one pixel of 8-bit RGBA bytes.
inline Colour compositeRgba(const std::uint8_t* rgba, const DecodeOptions& options)
{
    return composite(rgb(rgba[0], rgba[1], rgba[2]), rgba[3], options);
}

} // namespace corvalen
