#pragma once

// A tiny GIF writer for the tests: files are built byte by byte, so each case
// shows exactly which bytes it is about.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Raster.h"

namespace corvalen::test {

using Bytes = std::vector<std::uint8_t>;

// GIF LZW as encoders write it: a clear code first, codes growing to 12 bits,
// the table frozen when full (no further clear), an end code unless told not to.
inline Bytes lzwEncode(const Bytes& indices, int minimumCodeSize, bool withEndCode = true)
{
    Bytes out;
    std::uint32_t buffer = 0;
    int count = 0;
    int bits = minimumCodeSize + 1;
    auto put = [&](int code) {
        buffer |= static_cast<std::uint32_t>(code) << count;
        count += bits;
        for (; count >= 8; count -= 8, buffer >>= 8)
            out.push_back(static_cast<std::uint8_t>(buffer));
    };
    const int clearCode = 1 << minimumCodeSize;
    int next = clearCode + 2;
    auto grow = [&] {
        if (next < 4096 && ++next > (1 << bits) && bits < 12)
            ++bits;
    };
    std::map<std::pair<int, int>, int> table;
    put(clearCode);
    int prefix = -1;
    for (std::uint8_t index : indices) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        if (auto found = table.find({prefix, index}); found != table.end()) {
            prefix = found->second;
            continue;
        }
        put(prefix);
        if (next < 4096)
            table[{prefix, index}] = next;
        grow();
        prefix = index;
    }
    if (prefix >= 0) {
        put(prefix);
        grow();
    }
    if (withEndCode)
        put(clearCode + 1);
    if (count > 0)
        out.push_back(static_cast<std::uint8_t>(buffer));
    return out;
}

inline void appendWord(Bytes& bytes, unsigned value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A colour table of 2^(sizeBits + 1) entries: the given colours, then black.
inline void appendColourTable(Bytes& bytes, const std::vector<Colour>& colours, unsigned sizeBits)
{
    for (std::size_t i = 0; i < (std::size_t{2} << sizeBits); ++i) {
        const Colour c = i < colours.size() ? colours[i] : 0;
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c >> 16)});
    }
}

// Header and logical screen; a global table when `globalSizeBits` >= 0.
inline Bytes gifHeader(unsigned screenWidth, unsigned screenHeight, const std::vector<Colour>& global,
                       int globalSizeBits, const std::string& signature = "GIF89a")
{
    Bytes bytes(signature.begin(), signature.end());
    appendWord(bytes, screenWidth);
    appendWord(bytes, screenHeight);
    bytes.push_back(globalSizeBits >= 0 ? static_cast<std::uint8_t>(0x80 | globalSizeBits) : 0);
    bytes.push_back(0);  // background
    bytes.push_back(0);  // aspect
    if (globalSizeBits >= 0)
        appendColourTable(bytes, global, static_cast<unsigned>(globalSizeBits));
    return bytes;
}

// Sub-blocks of at most `blockSize` bytes, then the zero terminator.
inline void appendSubBlocks(Bytes& bytes, const Bytes& data, std::size_t blockSize = 255, bool terminate = true)
{
    for (std::size_t at = 0; at < data.size(); at += blockSize) {
        const std::size_t length = std::min(blockSize, data.size() - at);
        bytes.push_back(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                     data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    if (terminate)
        bytes.push_back(0);
}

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
};

inline void appendImage(Bytes& bytes, const GifImageSpec& image)
{
    bytes.push_back(0x2C);
    appendWord(bytes, 7);  // left and top, which must play no part
    appendWord(bytes, 9);
    appendWord(bytes, image.width);
    appendWord(bytes, image.height);
    std::uint8_t packed = image.interlaced ? 0x40 : 0;
    if (image.localSizeBits >= 0)
        packed |= static_cast<std::uint8_t>(0x80 | image.localSizeBits);
    bytes.push_back(packed);
    if (image.localSizeBits >= 0)
        appendColourTable(bytes, image.local, static_cast<unsigned>(image.localSizeBits));
    bytes.push_back(static_cast<std::uint8_t>(image.declaredCodeSize >= 0 ? image.declaredCodeSize
                                                                          : image.minimumCodeSize));
    appendSubBlocks(bytes, lzwEncode(image.indices, image.minimumCodeSize, image.withEndCode));
}

inline void appendGraphicControl(Bytes& bytes, std::uint8_t transparentIndex)
{
    bytes.insert(bytes.end(), {0x21, 0xF9, 4, 0x01, 10, 0, transparentIndex, 0});
}

inline void appendExtension(Bytes& bytes, std::uint8_t label, const Bytes& payload)
{
    bytes.insert(bytes.end(), {0x21, label});
    appendSubBlocks(bytes, payload);
}

} // namespace corvalen::test
