#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace corvalen {

// A PNG held in memory, decoded with libpng to 8-bit RGBA (four bytes a
// pixel, top row first, alpha not premultiplied). Gamma and colour-profile
// chunks are ignored; 16-bit samples are rounded to 8 bits.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

bool hasPngSignature(std::span<const std::uint8_t> bytes);

// The picture sampled to columns x rows by nearest neighbour (source column
// x * width / columns, likewise rows), decoded row by row: it costs the rows
// it keeps, never the whole area, whatever size the file claims. Fails with
// "Out of system resources" when libpng cannot decode the bytes or the picture
// is over the pixel limit, "Out of memory" when the rows do not fit.
RgbaPicture samplePng(std::span<const std::uint8_t> bytes, int columns, int rows);

} // namespace corvalen
