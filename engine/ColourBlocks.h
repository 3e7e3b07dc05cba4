#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "picture/Raster.h"

namespace corvalen {

// A part of a raster: columns left to right - 1, rows top to bottom - 1.
struct Region {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A rectangle of pixels of one colour.
struct ColourBlock {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Colour colour = 0;
};

inline Region wholeRaster(const Raster& raster) { return {0, 0, raster.width(), raster.height()}; }

// Which rows of a raster repeat the row above them, found once (one memory
// comparison per row) for every scan of the raster that follows.
class RepeatedRows {
public:
    explicit RepeatedRows(const Raster& raster);
    bool repeatsAbove(int y) const { return repeats_[static_cast<std::size_t>(y)] != 0; }

private:
    std::vector<unsigned char> repeats_;
};

// Cuts the region into blocks, each a maximal run of equal pixels in a row
// (runs end at the region's sides) together with the identical runs straight
// below it. Visits them in reading order of their top left corners: by top
// row, then left to right. Every pixel of a row that differs from the one
// above is compared a fixed number of times; a repeated row costs nothing.
// Blocks are cut where a band of bandHeight rows (from the region's top) ends.
void forEachColourBlock(const Raster& raster, const RepeatedRows& repeated, const Region& region,
                        const std::function<void(const ColourBlock&)>& visit,
                        int bandHeight = std::numeric_limits<int>::max());

} // namespace corvalen
