#pragma once

// Reference decodes stored beside test pictures, and how a raster differs from one.
#include <string>

#include "picture/Raster.h"

namespace corvalen::test {

// A binary PPM (P6) or PGM (P5), maxval 255, as a raster of 0x00BBGGRR colours.
Raster readPpm(const std::string& path);

// The picture as the classic layout draws it, as decoders that ignore
// transparency give it: every transparent pixel the colour it keeps.
inline Raster withoutTransparency(Raster picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (Colour& pixel : picture.row(y))
            pixel &= opaqueBits;
    return picture;
}

// The first differing pixel as text, or "" when both rasters are equal.
std::string firstDifference(const Raster& actual, const Raster& expected);

} // namespace corvalen::test
