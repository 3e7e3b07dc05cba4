#pragma once

// Small writers for the crafted files of the limit tests: each builds the
// bytes a hostile or merely huge file would hold, in memory.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace corvalen::limits {

using Bytes = std::vector<std::uint8_t>;

void putU16(Bytes& out, unsigned value);
void putU32(Bytes& out, std::uint32_t value);
void append(Bytes& out, const Bytes& more);
void add(Bytes& out, std::initializer_list<std::uint8_t> bytes);

// A bitmap file: "BM", the file header, a 40-byte info header, then the given
// colour table and data. Width and height are written as stored (signed).
Bytes bitmapFile(std::int32_t width, std::int32_t height, unsigned bitCount, unsigned compression,
                 const Bytes& table, const Bytes& data, std::uint32_t imageSize = 0);

// An icon file with one entry whose data is the given bytes.
Bytes iconFile(const Bytes& entry);

// GIF LZW codes written least significant bit first, the code width growing
// exactly as the decoder's does.
class LzwCodeWriter {
public:
    explicit LzwCodeWriter(unsigned minimumCodeSize);

    unsigned clearCode() const { return 1u << minimum_; }
    unsigned endCode() const { return clearCode() + 1; }
    // The code the next emitted code will define (4096 when the table is full).
    unsigned nextCode() const { return next_; }

    void emit(unsigned code);
    // The codes as data, flushed to whole bytes.
    Bytes finish();

private:
    unsigned minimum_;
    unsigned width_;
    unsigned next_;
    bool afterClear_ = true;
    std::uint32_t bits_ = 0;
    unsigned bitCount_ = 0;
    Bytes out_;
};

// LZW data for the given indices that never needs the string table: a clear
// code whenever the code width would grow. minimumCodeSize >= 2.
Bytes plainLzw(const std::vector<std::uint8_t>& indices, unsigned minimumCodeSize);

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
