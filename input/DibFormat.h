#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "picture/Raster.h"

// The device-independent bitmap as bitmap files and icon entries store it:
// the info header, its colour masks and its colour table.
namespace corvalen::dib {

enum class Compression : std::uint32_t { none = 0, rle8 = 1, rle4 = 2, bitFields = 3 };

enum Channel { red, green, blue, alpha };

struct Header {
    std::uint32_t size = 0;      // as stored; the bytes past the fields we read are skipped
    bool core = false;           // 12-byte header: 3-byte colour entries, 16-bit sides
    std::int64_t width = 0;
    std::int64_t height = 0;     // absolute
    bool topDown = false;
    unsigned bitCount = 0;
    Compression compression = Compression::none;
    std::uint32_t imageSize = 0;
    std::uint32_t colourCount = 0;
    // Where each channel sits in a 16- or 32-bit pixel; a zero mask reads as 0.
    std::array<std::uint32_t, 4> masks{};
    // Bytes of masks stored right after the header (a 40-byte header with bit fields).
    std::uint32_t masksAfterHeader = 0;

    bool indexed() const { return bitCount <= 8; }
    bool runLength() const { return compression == Compression::rle8 || compression == Compression::rle4; }
    unsigned colourEntrySize() const { return core ? 3 : 4; }
    // Header and masks together: where the colour table starts.
    std::uint64_t tableStart() const { return std::uint64_t{size} + masksAfterHeader; }
};

// Reads and checks the info header at the start of bytes (the rest of the
// file or entry). Anything this decoder cannot draw, including a header cut
// short, gives "Bitmap image is not valid".
Header readHeader(std::span<const std::uint8_t> bytes);

// The entries the header announces: its colour count, or 2^bits for an
// indexed picture that gives none.
std::uint64_t colourTableEntries(const Header& header);

// Colours of an indexed picture's table; bytes must hold all the entries.
std::vector<Colour> readColourTable(const Header& header, std::span<const std::uint8_t> bytes, std::uint64_t entries);

// One stored pixel row: the bits rounded up to a multiple of 32, in bytes.
std::uint64_t rowBytes(const Header& header);

// The pixel data a header asks for when it gives no image size.
std::uint64_t uncompressedImageBytes(const Header& header);

} // namespace corvalen::dib
