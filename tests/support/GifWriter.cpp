/*
 * Builds GIF streams for tests piece by piece. gifHeader starts a file, and the image, extension
 * and graphic-control writers append blocks after it in stream order. Image data comes from
 * lzwEncode or plainLzw, which decide which codes to send and pass them to an LzwCodeWriter. That
 * writer tracks the free-code count and code width the way a decoder does and hands each code to a
 * CodePacker, which packs the codes into bytes. appendSubBlocks then splits the resulting data
 * into length-prefixed blocks.
 */
#include "GifWriter.h"

#include <algorithm>
#include <map>
#include <utility>

namespace corvalen::test {

void CodePacker::put(unsigned code, unsigned width)
{
    // Each code goes above the pending bits, and whole bytes leave from the bottom; count_ is
    // below 8 between calls, so a 12-bit code fits the 32-bit buffer. Codes 4 and 5 at width 3
    // leave 101100 pending and write nothing yet.
    bits_ |= code << count_;
    count_ += width;
    for (; count_ >= 8; count_ -= 8, bits_ >>= 8)
        out_.push_back(static_cast<std::uint8_t>(bits_));
}

Bytes CodePacker::finish()
{
    // A partial last byte is written with its unused high bits zero; the counters are reset and
    // out_ is moved out, so the packer can start again.
    if (count_ > 0)
        out_.push_back(static_cast<std::uint8_t>(bits_));
    bits_ = 0;
    count_ = 0;
    return std::move(out_);
}

// The first free code lies two past the clear code, beyond the end code: with minimum size 2 the
// clear code is 4, the end code 5, the first free code 6, and the width 3.
LzwCodeWriter::LzwCodeWriter(unsigned minimumCodeSize)
    : minimum_(minimumCodeSize), width_(minimumCodeSize + 1), next_(clearCode() + 2)
{
}

void LzwCodeWriter::emit(unsigned code)
{
    // A clear code is written at the old width, before the reset, which is how a decoder reads it.
    packer_.put(code, width_);
    if (code == clearCode()) {
        width_ = minimum_ + 1;
        next_ = clearCode() + 2;
        afterClear_ = true;
        return;
    }
    // The first code after a clear defines nothing; each later one defines
    // the next free code, and the width grows when that reaches a power of two.
    if (!afterClear_ && next_ < 4096) {
        ++next_;
        // With minimum size 2, the emission that moves next_ to 8 (defining code 7) widens every
        // later code to 4 bits; past 12 bits the width stays, and next_ stops at 4096.
        if (next_ == (1u << width_) && width_ < 12)
            ++width_;
    }
    afterClear_ = false;
}

Bytes lzwEncode(const Bytes& indices, int minimumCodeSize, bool withEndCode)
{
    LzwCodeWriter codes(static_cast<unsigned>(minimumCodeSize));
    codes.emit(codes.clearCode());
    // Each code written after the first adds the string it stands for plus
    // the next index; the writer follows the same count to widen its codes.
    std::map<std::pair<unsigned, unsigned>, unsigned> table;
    unsigned next = codes.clearCode() + 2;
    // A prefix of -1 means no string is pending, so empty indices give only the clear code and,
    // when asked, the end code.
    int prefix = -1;
    for (std::uint8_t index : indices) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        const auto string = std::make_pair(static_cast<unsigned>(prefix), unsigned{index});
        if (auto found = table.find(string); found != table.end()) {
            // The string is already known, so it is extended and nothing is written.
            prefix = static_cast<int>(found->second);
            continue;
        }
        codes.emit(static_cast<unsigned>(prefix));
        // Once 4096 entries exist, new strings are no longer added and no clear is sent; later
        // output uses only the codes already known.
        if (next < 4096)
            table[string] = next++;
        prefix = index;
    }
    // Flushes the last pending string; without this the final indices would be lost.
    if (prefix >= 0)
        codes.emit(static_cast<unsigned>(prefix));
    if (withEndCode)
        codes.emit(codes.endCode());
    return codes.finish();
}

Bytes plainLzw(const Bytes& indices, unsigned minimumCodeSize)
{
    LzwCodeWriter writer(minimumCodeSize);
    writer.emit(writer.clearCode());
    // Every code is a single index, so a decoder never needs an earlier string; with minimum size
    // 2 the limit is 8, so each clear is followed by two index codes, all of them 3 bits wide.
    const unsigned widthLimit = 1u << (minimumCodeSize + 1);
    for (std::uint8_t index : indices) {
        if (writer.nextCode() + 1 >= widthLimit)
            writer.emit(writer.clearCode());
        writer.emit(index);
    }
    writer.emit(writer.endCode());
    return writer.finish();
}

void appendColourTable(Bytes& bytes, const std::vector<Colour>& colours, unsigned sizeBits)
{
    // 2 << sizeBits gives 2^(sizeBits+1) entries, each stored red, green, blue from the low bytes
    // of the Colour; given colours beyond that count are left out.
    for (std::size_t i = 0; i < (std::size_t{2} << sizeBits); ++i) {
        const Colour c = i < colours.size() ? colours[i] : 0;
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c >> 16)});
    }
}

Bytes gifHeader(unsigned screenWidth, unsigned screenHeight, const std::vector<Colour>& global, int globalSizeBits,
                const std::string& signature)
{
    Bytes bytes(signature.begin(), signature.end());
    put16(bytes, screenWidth);
    put16(bytes, screenHeight);
    // The packed byte sets the global-table flag 0x80 and puts the size bits in its low bits;
    // without a table the byte is zero and no table follows.
    bytes.push_back(globalSizeBits >= 0 ? static_cast<std::uint8_t>(0x80 | globalSizeBits) : 0);
    bytes.push_back(0);  // background
    bytes.push_back(0);  // aspect
    if (globalSizeBits >= 0)
        appendColourTable(bytes, global, static_cast<unsigned>(globalSizeBits));
    return bytes;
}

void appendSubBlocks(Bytes& bytes, const Bytes& data, std::size_t blockSize, bool terminate)
{
    // Reserves one length byte per block plus room for the terminator. Empty data writes no block,
    // only the terminator when one is asked for; 300 bytes at 255 give blocks of 255 and 45.
    bytes.reserve(bytes.size() + data.size() + data.size() / blockSize + 2);
    for (std::size_t at = 0; at < data.size(); at += blockSize) {
        const std::size_t length = std::min(blockSize, data.size() - at);
        bytes.push_back(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                     data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    if (terminate)
        bytes.push_back(0);
}

void appendImageDescriptor(Bytes& bytes, const GifImageSpec& image)
{
    // 0x2C starts the descriptor. The packed byte holds the interlace flag 0x40 and, with a local
    // table, 0x80 and its size bits. The last byte written is the declared code size, which tests
    // can set apart from the size the data is coded with.
    bytes.push_back(0x2C);
    put16(bytes, image.left);
    put16(bytes, image.top);
    put16(bytes, image.width);
    put16(bytes, image.height);
    std::uint8_t packed = image.interlaced ? 0x40 : 0;
    if (image.localSizeBits >= 0)
        packed |= static_cast<std::uint8_t>(0x80 | image.localSizeBits);
    bytes.push_back(packed);
    if (image.localSizeBits >= 0)
        appendColourTable(bytes, image.local, static_cast<unsigned>(image.localSizeBits));
    bytes.push_back(static_cast<std::uint8_t>(image.declaredCodeSize >= 0 ? image.declaredCodeSize
                                                                          : image.minimumCodeSize));
}

void appendImage(Bytes& bytes, const GifImageSpec& image)
{
    appendImageDescriptor(bytes, image);
    // The data is always coded with minimumCodeSize, whatever declaredCodeSize puts in the
    // descriptor.
    appendSubBlocks(bytes, lzwEncode(image.indices, image.minimumCodeSize, image.withEndCode));
}

void appendGraphicControl(Bytes& bytes, std::uint8_t transparentIndex)
{
    // The bytes are: extension introducer, graphic-control label, block size 4, packed byte 0x01
    // with the transparent-colour flag set, a delay of 10, the given index, and the terminator.
    bytes.insert(bytes.end(), {0x21, 0xF9, 4, 0x01, 10, 0, transparentIndex, 0});
}

void appendExtension(Bytes& bytes, std::uint8_t label, const Bytes& payload)
{
    // 0x21 introduces the extension and label names it; the payload follows as terminated
    // sub-blocks.
    bytes.insert(bytes.end(), {0x21, label});
    appendSubBlocks(bytes, payload);
}

} // namespace corvalen::test
