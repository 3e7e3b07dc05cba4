#pragma once

// A tiny GIF writer for the tests: files are built byte by byte, so each case
// shows exactly which bytes it is about.
#include <cstdint>
#include <string>
#include <vector>

#include "ByteWriter.h"
#include "picture/Raster.h"

namespace corvalen::test {

// Codes packed least significant bit first, each at the width it is given.
class CodePacker {
public:
    void put(unsigned code, unsigned width);
    // The codes as data, flushed to whole bytes.
    Bytes finish();

private:
    std::uint32_t bits_ = 0;
    unsigned count_ = 0;
    Bytes out_;
};

// GIF LZW codes of the caller's choosing, the code width growing exactly as
// the decoder's does.
class LzwCodeWriter {
public:
    explicit LzwCodeWriter(unsigned minimumCodeSize);

    unsigned clearCode() const { return 1u << minimum_; }
    unsigned endCode() const { return clearCode() + 1; }
    // The code the next emitted code will define (4096 when the table is full).
    unsigned nextCode() const { return next_; }

    void emit(unsigned code);
    Bytes finish() { return packer_.finish(); }

private:
    unsigned minimum_;
    unsigned width_;
    unsigned next_;
    bool afterClear_ = true;
    CodePacker packer_;
};

// GIF LZW as encoders write it: a clear code first, codes growing to 12 bits,
// the table frozen when full (no further clear), an end code unless told not to.
// minimumCodeSize >= 2, as in every GIF.
Bytes lzwEncode(const Bytes& indices, int minimumCodeSize, bool withEndCode = true);

// LZW data for the given indices that never needs the string table: a clear
// code whenever the code width would grow. minimumCodeSize >= 2.
Bytes plainLzw(const Bytes& indices, unsigned minimumCodeSize);

// A colour table of 2^(sizeBits + 1) entries: the given colours, then black.
void appendColourTable(Bytes& bytes, const std::vector<Colour>& colours, unsigned sizeBits);

// Header and logical screen; a global table when `globalSizeBits` >= 0.
Bytes gifHeader(unsigned screenWidth, unsigned screenHeight, const std::vector<Colour>& global, int globalSizeBits,
                const std::string& signature = "GIF89a");

// Sub-blocks of at most `blockSize` bytes, then the zero terminator.
void appendSubBlocks(Bytes& bytes, const Bytes& data, std::size_t blockSize = 255, bool terminate = true);

struct GifImageSpec {
    unsigned width = 0;
    unsigned height = 0;
    Bytes indices;               // in file order (pass order when interlaced)
    int minimumCodeSize = 2;     // the one the data is coded with
    int declaredCodeSize = -1;   // written to the file; -1: the same
    bool interlaced = false;
    std::vector<Colour> local;   // a local table when localSizeBits >= 0
    int localSizeBits = -1;
    bool withEndCode = true;
    unsigned left = 7;           // the position on the screen, which must play no part
    unsigned top = 9;
};

// The image descriptor, its local table and the code size: all of an image but its data.
void appendImageDescriptor(Bytes& bytes, const GifImageSpec& image);
// The whole image, its indices coded by lzwEncode.
void appendImage(Bytes& bytes, const GifImageSpec& image);

void appendGraphicControl(Bytes& bytes, std::uint8_t transparentIndex);
void appendExtension(Bytes& bytes, std::uint8_t label, const Bytes& payload);

} // namespace corvalen::test
