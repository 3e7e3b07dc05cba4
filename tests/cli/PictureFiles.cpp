#include "PictureFiles.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace corvalen::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value)
{
    put16(out, value & 0xFFFFu);
    put16(out, value >> 16);
}

void save(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

// LZW codes packed from the lowest bit up, in sub-blocks of at most 255 bytes.
class GifCodeWriter {
public:
    void code(unsigned value, unsigned width)
    {
        bits_ |= static_cast<std::uint64_t>(value) << count_;
        count_ += width;
        while (count_ >= 8) {
            packed_.push_back(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    void finishInto(Bytes& out)
    {
        if (count_ > 0)
            packed_.push_back(static_cast<std::uint8_t>(bits_));
        for (std::size_t at = 0; at < packed_.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, packed_.size() - at);
            out.push_back(static_cast<std::uint8_t>(length));
            out.insert(out.end(), packed_.begin() + static_cast<std::ptrdiff_t>(at),
                       packed_.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        out.push_back(0);
    }

private:
    Bytes packed_;
    std::uint64_t bits_ = 0;
    unsigned count_ = 0;
};

} // namespace

void writeBitmapFile(const std::string& path, const Raster& raster)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(raster.width()) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(raster.height());
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(raster.width()));
    put32(out, static_cast<std::uint32_t>(raster.height()));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // uncompressed
    put32(out, imageSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = raster.height() - 1; y >= 0; --y) {
        for (const Colour c : raster.row(y)) {
            out.push_back(static_cast<std::uint8_t>(c >> 16)); // blue
            out.push_back(static_cast<std::uint8_t>(c >> 8));
            out.push_back(static_cast<std::uint8_t>(c));
        }
        out.resize(out.size() + stride - static_cast<std::uint32_t>(raster.width()) * 3, 0);
    }
    save(path, out);
}

void writeGifFile(const std::string& path, const Raster& raster)
{
    std::map<Colour, unsigned> index;
    std::vector<Colour> palette;
    for (int y = 0; y < raster.height(); ++y)
        for (const Colour c : raster.row(y))
            if (index.emplace(c, static_cast<unsigned>(palette.size())).second)
                palette.push_back(c);
    if (palette.size() > 256)
        throw std::invalid_argument("a GIF holds at most 256 colours");
    palette.resize(256, 0);

    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    put16(out, static_cast<unsigned>(raster.width()));
    put16(out, static_cast<unsigned>(raster.height()));
    out.push_back(0xF7); // global table of 256 entries
    out.push_back(0);
    out.push_back(0);
    for (const Colour c : palette) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c >> 16));
    }
    out.push_back(0x2C);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(raster.width()));
    put16(out, static_cast<unsigned>(raster.height()));
    out.push_back(0);
    out.push_back(8); // minimum code size

    // One code per pixel, with a clear code often enough that the code width
    // stays at 9 bits: a plain stream every decoder reads the same way.
    constexpr unsigned clearCode = 256, endCode = 257, width = 9;
    GifCodeWriter codes;
    unsigned sinceClear = 0;
    codes.code(clearCode, width);
    for (int y = 0; y < raster.height(); ++y) {
        for (const Colour c : raster.row(y)) {
            if (sinceClear == 200) {
                codes.code(clearCode, width);
                sinceClear = 0;
            }
            codes.code(index.at(c), width);
            ++sinceClear;
        }
    }
    codes.code(endCode, width);
    codes.finishInto(out);
    out.push_back(0x3B);
    save(path, out);
}

Raster patternedRaster(int width, int height, unsigned seed, int colours)
{
    std::mt19937 random(seed);
    std::vector<Colour> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(random() & 0x00FFFFFFu);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        if (y > 0 && random() % 3 == 0) {
            std::copy(raster.row(y - 1).begin(), raster.row(y - 1).end(), raster.row(y).begin());
            continue;
        }
        for (int x = 0; x < width;) {
            const int run = 1 + static_cast<int>(random() % 12);
            const Colour c = palette[random() % palette.size()];
            for (int i = 0; i < run && x < width; ++i)
                raster.setPixel(x++, y, c);
        }
    }
    return raster;
}

} // namespace corvalen::test
