/*
 * Builds the standard application icon as a fixed 32 by 32 picture. A grid of one-letter colour
 * codes is read row by row, and colourOf turns each code into a colour. The colours are written
 * into a freshly allocated raster whose size is checked against the caller's pixel limit.
 */
#include "input/StandardIcon.h"

#include <array>

#include "input/PixelLimit.h"

namespace corvalen {

namespace {

// One character a pixel: a window with its title bar, buttons, menu, lines of
// text and a shadow; '.' is white.
constexpr std::array<const char*, standardIconSize> picture = {
    "................................",
    "................................",
    "................................",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbkd.",
    ".kbbbbbbbbbbbbbbbbggbggbbrrrbkd.",
    ".kbbllllllllllbbbbggbggbbrrrbkd.",
    ".kbbbbbbbbbbbbbbbbggbggbbrrrbkd.",
    ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbkd.",
    ".kggdddggdddggdddggggggggggggkd.",
    ".kgggggggggggggggggggggggggggkd.",
    ".kdddddddddddddddddddddddddddkd.",
    ".k...........................kd.",
    ".k...........................kd.",
    ".k..ddddddddddddddddddddd....kd.",
    ".k...........................kd.",
    ".k...........................kd.",
    ".k..ddddddddddddddddd........kd.",
    ".k...........................kd.",
    ".k...........................kd.",
    ".k..dddddddddddddddddddddd...kd.",
    ".k...........................kd.",
    ".k...........................kd.",
    ".k..dddddddddddddd...........kd.",
    ".k...........................kd.",
    ".k...........................kd.",
    ".kgggggggggggggggggggggggggggkd.",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkd.",
    "..ddddddddddddddddddddddddddddd.",
    "................................",
    "................................",
    "................................",
};

// Maps each code letter to its colour. '.' and any letter not listed fall to the default and come
// out white, so a new code must be added here or it draws as white.
constexpr Colour colourOf(char code)
{
    switch (code) {
    case 'k':
        return rgb(0, 0, 0);
    case 'b':
        return rgb(0, 0, 128);
    case 'l':
        return rgb(166, 202, 240);
    case 'g':
        return rgb(192, 192, 192);
    case 'd':
        return rgb(128, 128, 128);
    case 'r':
        return rgb(200, 0, 0);
    default:
        return rgb(255, 255, 255);
    }
}

} // namespace

Raster standardApplicationIcon(std::uint64_t maxPixels)
{
    // All 32 x 32 = 1024 pixels are set below, so the raster needs no fill of its own. The
    // caller's limit goes to allocateRaster before any pixel is drawn.
    Raster icon = allocateRaster(standardIconSize, standardIconSize, 0, maxPixels);
    for (int y = 0; y < standardIconSize; ++y)
        for (int x = 0; x < standardIconSize; ++x)
            icon.setPixel(x, y, colourOf(picture[y][x]));
    return icon;
}

} // namespace corvalen
