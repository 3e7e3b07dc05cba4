#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Raster.h"
#include "TestData.h"

namespace corvalen::test {

// A PNG decoded with libpng to 8-bit RGBA, four bytes a pixel, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};
RgbaImage readPng(const std::string& path);

} // namespace corvalen::test
