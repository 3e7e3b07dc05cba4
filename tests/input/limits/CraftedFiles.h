#pragma once

// Small writers for the crafted files of the limit tests: each builds the
// bytes a hostile or merely huge file would hold, in memory.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tests/support/ByteWriter.h"
#include "tests/support/GifWriter.h"

namespace corvalen::limits {

using test::append;
using test::Bytes;
using test::LzwCodeWriter;
using test::plainLzw;

void add(Bytes& out, std::initializer_list<std::uint8_t> bytes);

// A bitmap file: "BM", the file header, a 40-byte info header, then the given
// colour table and data. Width and height are written as stored (signed).
Bytes bitmapFile(std::int32_t width, std::int32_t height, unsigned bitCount, unsigned compression,
                 const Bytes& table, const Bytes& data, std::uint32_t imageSize = 0);

// An icon file with one entry whose data is the given bytes.
Bytes iconFile(const Bytes& entry);

// Data cut into sub-blocks of at most blockSize bytes, then the terminator.
Bytes subBlocks(const Bytes& data, unsigned blockSize);

// A GIF89a file with a global table of 2^(tableBits + 1) greys (entry i is
// rgb(i, i, i)) and one image of the given size whose data is already cut
// into sub-blocks, then the trailer.
Bytes gifFile(unsigned screenWidth, unsigned screenHeight, unsigned imageWidth, unsigned imageHeight,
              unsigned tableBits, unsigned minimumCodeSize, const Bytes& blocks);

// The contents of a fixture file of this folder.
Bytes fixture(const std::string& name);

} // namespace corvalen::limits
