#include "CraftedFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace corvalen::limits {

void putU16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(Bytes& out, std::uint32_t value)
{
    putU16(out, value & 0xFFFFu);
    putU16(out, value >> 16);
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void add(Bytes& out, std::initializer_list<std::uint8_t> bytes)
{
    for (std::uint8_t byte : bytes)
        out.push_back(byte);
}

Bytes bitmapFile(std::int32_t width, std::int32_t height, unsigned bitCount, unsigned compression,
                 const Bytes& table, const Bytes& data, std::uint32_t imageSize)
{
    constexpr std::uint32_t headers = 14 + 40;
    const auto offset = static_cast<std::uint32_t>(headers + table.size());
    Bytes out{'B', 'M'};
    putU32(out, static_cast<std::uint32_t>(offset + data.size()));
    putU32(out, 0);
    putU32(out, offset);
    putU32(out, 40);
    putU32(out, static_cast<std::uint32_t>(width));
    putU32(out, static_cast<std::uint32_t>(height));
    putU16(out, 1);
    putU16(out, bitCount);
    putU32(out, compression);
    putU32(out, imageSize);
    putU32(out, 2835);
    putU32(out, 2835);
    putU32(out, 0);
    putU32(out, 0);
    append(out, table);
    append(out, data);
    return out;
}

Bytes iconFile(const Bytes& entry)
{
    Bytes out;
    putU16(out, 0);
    putU16(out, 1);
    putU16(out, 1);
    add(out, {32, 32, 0, 0});
    putU16(out, 1);
    putU16(out, 32);
    putU32(out, static_cast<std::uint32_t>(entry.size()));
    putU32(out, 6 + 16);
    append(out, entry);
    return out;
}

LzwCodeWriter::LzwCodeWriter(unsigned minimumCodeSize)
    : minimum_(minimumCodeSize), width_(minimumCodeSize + 1), next_(clearCode() + 2)
{
}

void LzwCodeWriter::emit(unsigned code)
{
    bits_ |= code << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        out_.push_back(static_cast<std::uint8_t>(bits_));
        bits_ >>= 8;
        bitCount_ -= 8;
    }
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
        if (next_ == (1u << width_) && width_ < 12)
            ++width_;
    }
    afterClear_ = false;
}

Bytes LzwCodeWriter::finish()
{
    if (bitCount_ > 0)
        out_.push_back(static_cast<std::uint8_t>(bits_));
    bits_ = 0;
    bitCount_ = 0;
    return std::move(out_);
}

Bytes plainLzw(const std::vector<std::uint8_t>& indices, unsigned minimumCodeSize)
{
    LzwCodeWriter writer(minimumCodeSize);
    writer.emit(writer.clearCode());
    const unsigned widthLimit = 1u << (minimumCodeSize + 1);
    for (std::uint8_t index : indices) {
        if (writer.nextCode() + 1 >= widthLimit)
            writer.emit(writer.clearCode());
        writer.emit(index);
    }
    writer.emit(writer.endCode());
    return writer.finish();
}

Bytes subBlocks(const Bytes& data, unsigned blockSize)
{
    Bytes out;
    out.reserve(data.size() + data.size() / blockSize + 2);
    for (std::size_t at = 0; at < data.size(); at += blockSize) {
        const std::size_t length = std::min<std::size_t>(blockSize, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    out.push_back(0);
    return out;
}

Bytes gifFile(unsigned screenWidth, unsigned screenHeight, unsigned imageWidth, unsigned imageHeight,
              unsigned tableBits, unsigned minimumCodeSize, const Bytes& blocks)
{
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    putU16(out, screenWidth);
    putU16(out, screenHeight);
    add(out, {static_cast<std::uint8_t>(0x80 | tableBits), 0, 0});
    for (unsigned entry = 0; entry < (2u << tableBits); ++entry)
        out.insert(out.end(), 3, static_cast<std::uint8_t>(entry));
    out.push_back(0x2C);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, imageWidth);
    putU16(out, imageHeight);
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(minimumCodeSize));
    append(out, blocks);
    out.push_back(0x3B);
    return out;
}

Bytes fixture(const std::string& name)
{
    std::ifstream in(std::string(CORVALEN_LIMITS_FIXTURES) + "/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace corvalen::limits
