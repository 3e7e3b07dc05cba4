#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "input/DibFormat.h"
#include "input/PixelLimit.h"
#include "picture/Raster.h"

namespace corvalen::dib {

struct Picture {
    Raster colours;
    // One byte per pixel, top row first, for a 32-bit picture with an alpha
    // mask when the caller asks for it; empty otherwise.
    std::vector<std::uint8_t> alpha;
};

// Decodes the stored pixel rows (plain, bit fields or run-length) into a raster,
// top row first. Pixels without data, pixels that run-length codes skip and
// indexes past the colour table are black. Refuses a picture over the pixel
// limit (maxPixels, at most the built-in one) with "Out of system resources"
// before allocating.
Picture decodePixels(const Header& header, std::span<const Colour> table, std::span<const std::uint8_t> data,
                     bool wantAlpha, std::uint64_t maxPixels = maxPicturePixels);

} // namespace corvalen::dib
