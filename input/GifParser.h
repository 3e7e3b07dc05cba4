#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "picture/Raster.h"

namespace corvalen {

// A colour table as read from the file: 2 to 256 entries, a power of two;
// empty when the file has none.
using GifColourTable = std::vector<Colour>;

struct GifImage {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool interlaced = false;
    GifColourTable localTable;
    int minimumCodeSize = 0;
    // From the graphic control extension before the image when that sets
    // its transparency flag; -1 for none.
    int transparentIndex = -1;
    std::vector<std::uint8_t> data;  // the data sub-blocks joined, without their length bytes
};

struct GifFile {
    std::uint16_t screenWidth = 0;
    std::uint16_t screenHeight = 0;
    GifColourTable globalTable;
    std::optional<GifImage> firstImage;  // only the first image's data is kept
};

// Parses every block of a whole gif file held in memory. Throws Error with
// "Unknown GIF version", "Unrecognized extension block: XX" or "Stream read
// error". A 0-byte file, or one without images, gives no first image.
GifFile parseGif(std::span<const std::uint8_t> file);

} // namespace corvalen
