#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "picture/Colour.h"
#include "picture/PixelAllocator.h"

namespace corvalen {

// The bytes of a raster of that size (sides within the pixel limit, whose
// product cannot wrap in 64 bits).
inline std::uint64_t rasterBytes(std::uint64_t width, std::uint64_t height)
{
    return width * height * sizeof(Colour);
}

// The working raster: top row first, rows stored contiguously so that a row
// can be scanned as an array. Whoever fills it stores colours with a zero top
// byte, so two pixels that look alike compare equal; transparent pixels are
// the one exception, and whoever stores them through row() says so with
// noteTransparency(), so that pictures without any cost nothing extra.
class Raster {
public:
    Raster() = default;
    Raster(int width, int height, Colour fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // A read outside the raster gives invalidColour.
    Colour pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return invalidColour;
        return pixels_[index(x, y)];
    }
    void setPixel(int x, int y, Colour colour)
    {
        pixels_[index(x, y)] = colour;
        mayHoldTransparency_ |= isTransparent(colour);
    }

    // False when no pixel is transparent; true when some may be.
    bool mayHoldTransparency() const { return mayHoldTransparency_; }
    void noteTransparency() { mayHoldTransparency_ = true; }

    std::span<const Colour> row(int y) const { return {pixels_.data() + index(0, y), rowLength()}; }
    std::span<Colour> row(int y) { return {pixels_.data() + index(0, y), rowLength()}; }

private:
    std::size_t rowLength() const { return static_cast<std::size_t>(width_); }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * rowLength() + static_cast<std::size_t>(x); }

    int width_ = 0;
    int height_ = 0;
    bool mayHoldTransparency_ = false;
    std::vector<Colour, PixelAllocator<Colour>> pixels_;
};

} // namespace corvalen
