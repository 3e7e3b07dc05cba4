#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace corvalen {

// A PNG held in memory, decoded with libpng to 8-bit RGBA (four bytes a
// pixel, top row first, alpha not premultiplied).
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

bool hasPngSignature(std::span<const std::uint8_t> bytes);

// Fails with "Out of system resources" when libpng cannot decode the bytes or
// the picture is over the pixel limit, "Out of memory" when it does not fit.
RgbaPicture decodePng(std::span<const std::uint8_t> bytes);

} // namespace corvalen
