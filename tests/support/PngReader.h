#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture/Raster.h"

namespace corvalen::test {

// A PNG decoded with libpng to 8-bit RGBA, four bytes a pixel, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // The pixel's colour, its alpha left out.
    Colour colourAt(int x, int y) const;
};

// Throws std::runtime_error when the file cannot be read or decoded. A
// 16-bit file without gamma chunks is taken as sRGB, as 8-bit ones are.
RgbaImage readPng(const std::string& path);
RgbaImage readPng(std::span<const std::uint8_t> file);

} // namespace corvalen::test
