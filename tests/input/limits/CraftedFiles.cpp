/*
 * Builds crafted test files in memory on top of the shared bitmap, icon and GIF writers. Each
 * function fills the writer's description from its arguments and returns the bytes; gifFile pairs
 * a grey global table with an image descriptor and appends the caller's already sub-blocked data
 * unchanged, so the coded stream can hold whatever a test needs.
 */
#include "CraftedFiles.h"

#include <stdexcept>
#include <vector>

#include "tests/support/BitmapWriter.h"
#include "tests/support/TestData.h"

namespace corvalen::limits {

void add(Bytes& out, std::initializer_list<std::uint8_t> bytes)
{
    for (std::uint8_t byte : bytes)
        out.push_back(byte);
}

Bytes bitmapFile(std::int32_t width, std::int32_t height, unsigned bitCount, unsigned compression,
                 const Bytes& table, const Bytes& data, std::uint32_t imageSize)
{
    test::Dib dib;
    dib.width = width;
    dib.height = height;
    dib.bitCount = static_cast<std::uint16_t>(bitCount);
    dib.compression = compression;
    dib.imageSize = imageSize;
    dib.gap = table;  // the colour table as stored, whatever its entries hold
    dib.pixels = data;
    return test::writeBitmap(dib);
}

Bytes iconFile(const Bytes& entry) { return test::writeIcon(1, {test::IconImage{32, 32, 32, entry}}); }

Bytes subBlocks(const Bytes& data, unsigned blockSize)
{
    Bytes out;
    test::appendSubBlocks(out, data, blockSize);
    return out;
}

Bytes gifFile(unsigned screenWidth, unsigned screenHeight, unsigned imageWidth, unsigned imageHeight,
              unsigned tableBits, unsigned minimumCodeSize, const Bytes& blocks)
{
    std::vector<Colour> greys;
    // There are 2 << tableBits entries: tableBits 7 gives 256 greys, the last being rgb(255, 255,
    // 255).
    for (unsigned entry = 0; entry < (2u << tableBits); ++entry)
        greys.push_back(rgb(entry, entry, entry));
    Bytes out = test::gifHeader(screenWidth, screenHeight, greys, static_cast<int>(tableBits));
    test::GifImageSpec image;
    image.width = imageWidth;
    image.height = imageHeight;
    image.left = 0;
    image.top = 0;
    image.minimumCodeSize = static_cast<int>(minimumCodeSize);
    test::appendImageDescriptor(out, image);
    append(out, blocks);
    // 0x3B ends the file right after the caller's blocks; no terminator is added to them here.
    out.push_back(0x3B);
    return out;
}

Bytes fixture(const std::string& name) { return test::loadFile(test::fixturePath("input/limits/" + name)); }

} // namespace corvalen::limits
