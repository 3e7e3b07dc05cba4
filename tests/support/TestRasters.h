#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture/Raster.h"

namespace corvalen::test {

// A raster drawn as text, one string per row, one letter per pixel:
// R red, G green, B blue, W white, K black, r red one step darker; t a
// transparent pixel that the classic layout draws white (as icons and PNGs
// give it), T one that it draws red (as a GIF's transparent entry may be).
inline Colour colourOf(char letter)
{
    switch (letter) {
    case 'R': return rgb(255, 0, 0);
    case 'G': return rgb(0, 255, 0);
    case 'B': return rgb(0, 0, 255);
    case 'W': return rgb(255, 255, 255);
    case 'K': return rgb(0, 0, 0);
    case 'r': return rgb(254, 0, 0);
    case 't': return transparentOver(rgb(255, 255, 255));
    case 'T': return transparentOver(rgb(255, 0, 0));
    }
    throw std::invalid_argument("unknown pixel letter");
}

inline Raster rasterOf(int width, const std::vector<std::string>& rows)
{
    Raster raster(width, static_cast<int>(rows.size()));
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < width; ++x)
            raster.setPixel(x, y, colourOf(rows[static_cast<std::size_t>(y)].at(static_cast<std::size_t>(x))));
    return raster;
}

} // namespace corvalen::test
