#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "PixelAllocator.h"

namespace corvalen {

// A colour value laid out as 0x00BBGGRR. Real pixels always have a zero top byte.
using Colour = std::uint32_t;

inline constexpr Colour invalidColour = 0xFFFFFFFFu;

inline constexpr Colour rgb(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFFu) | (green & 0xFFu) << 8 | (blue & 0xFFu) << 16;
}

// The working raster: top row first, rows stored contiguously so that a row
// can be scanned as an array. Whoever fills it stores colours with a zero top
// byte, so two pixels that look alike compare equal.
class Raster {
public:
    Raster() = default;
    Raster(int width, int height, Colour fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }

    // A read outside the raster gives invalidColour.
    Colour pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return invalidColour;
        return pixels_[index(x, y)];
    }
    void setPixel(int x, int y, Colour colour) { pixels_[index(x, y)] = colour; }

    std::span<const Colour> row(int y) const { return {pixels_.data() + index(0, y), rowLength()}; }
    std::span<Colour> row(int y) { return {pixels_.data() + index(0, y), rowLength()}; }

private:
    std::size_t rowLength() const { return static_cast<std::size_t>(width_); }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * rowLength() + static_cast<std::size_t>(x); }

    int width_ = 0;
    int height_ = 0;
    std::vector<Colour, PixelAllocator<Colour>> pixels_;
};

} // namespace corvalen
