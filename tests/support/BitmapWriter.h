#pragma once

// Builds bitmap and icon files byte by byte, so every fixture reads like its
// recipe: the header fields, the colour table, the stored rows.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "ByteWriter.h"
#include "picture/Raster.h"

namespace corvalen::test {

using Rows = std::vector<std::vector<std::uint32_t>>;

struct Dib {
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t colourCount = 0;
    // Written after a 40-byte header, inside a larger one (from its byte 40 on).
    std::vector<std::uint32_t> masks;
    std::vector<Colour> table;  // 4 bytes an entry, 3 for the 12-byte header
    Bytes gap;                  // between the table and the pixels
    Bytes pixels;
};

struct BitmapFile {
    Dib dib;
    std::optional<std::uint32_t> pixelOffset;  // the file header's field; where the pixels are when absent
};

// The info header, masks, table, gap and pixels: an icon entry as it is stored.
Bytes writeDib(const Dib& dib);
// The 14-byte file header followed by the DIB.
Bytes writeBitmap(const BitmapFile& file);
Bytes writeBitmap(const Dib& dib);

// Rows given top first, one value a pixel (an index, a 16- or 32-bit word, or
// a Colour for 24 bits), stored bottom-up (or as given) with 4-byte padding.
Bytes storeRows(const Rows& rowsTopFirst, unsigned bitCount, bool bottomUp = true);
// The raster's colours, top row first, for storeRows at 24 bits.
Rows rowsOf(const Raster& raster);

// Saves the raster as a 24-bit uncompressed Windows bitmap (bottom-up rows).
void writeBitmapFile(const std::filesystem::path& path, const Raster& raster);

struct IconImage {
    std::uint8_t directoryWidth = 0;
    std::uint8_t directoryHeight = 0;
    std::uint16_t directoryBitCount = 0;
    Bytes data;
};

Bytes writeIcon(std::uint16_t type, const std::vector<IconImage>& images);

// A bitmap icon entry of one colour: 24 bits, colour rows then AND mask rows.
Bytes solidIconEntry(int width, int height, Colour colour, std::uint16_t bitCount = 24);

} // namespace corvalen::test
