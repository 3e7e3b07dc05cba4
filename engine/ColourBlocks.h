#pragma once

#include <algorithm>
#include <cstring>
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
    // None found yet: each row is then found by find() once it and the row
    // above hold their final pixels (a picture still being decoded). Threads
    // may find rows of their own side by side.
    explicit RepeatedRows(int height) : repeats_(static_cast<std::size_t>(height), 0) {}
    // Finds rows top to bottom - 1.
    void find(const Raster& raster, int top, int bottom);
    bool repeatsAbove(int y) const { return repeats_[static_cast<std::size_t>(y)] != 0; }

private:
    std::vector<unsigned char> repeats_;
};

namespace blocks {

inline bool allOf(const Colour* from, const Colour* to, Colour colour)
{
    for (; from != to; ++from)
        if (*from != colour)
            return false;
    return true;
}

// True when the row holds exactly the run from..to - 1 of this colour, no
// longer on either side within the region. The run's first pixel is asked
// first: in a photo it nearly always differs, an answer the processor
// learns to expect.
inline bool holdsRun(const Colour* row, const Region& region, int from, int to, Colour colour)
{
    return row[from] == colour && (from == region.left || row[from - 1] != colour) &&
        (to == region.right || row[to] != colour) && allOf(row + from + 1, row + to, colour);
}

// Pixels across that a scan fetches ahead, row by row.
inline constexpr int narrowRegion = 256;

inline void fetchAhead(const Colour* row, const Region& region)
{
    constexpr int pixelsALine = 64 / sizeof(Colour);
    for (int x = region.left; x < region.right; x += pixelsALine)
        __builtin_prefetch(row + x);
    __builtin_prefetch(row + region.right - 1);
}

inline bool sameRows(const Colour* a, const Colour* b, const Region& region)
{
    return std::memcmp(a + region.left, b + region.left,
                       static_cast<std::size_t>(region.right - region.left) * sizeof(Colour)) == 0;
}

} // namespace blocks

// Cuts the region into blocks, each a maximal run of equal pixels in a row
// (runs end at the region's sides) together with the identical runs straight
// below it. Visits them in reading order of their top left corners: by top
// row, then left to right. Every pixel of a row that differs from the one
// above is compared a fixed number of times; a repeated row costs nothing.
// Blocks are cut where a band of bandHeight rows (from the region's top) ends.
// A template, so that the visit of every block (a pixel's, in a photo) is
// inlined into the scan. Only the blocks whose top row is firstRow to
// endRow - 1 are visited, as they are in the scan of the whole region, so
// that parts of the region can be scanned on threads of their own.
template <class Visit>
void forEachColourBlockInRows(const Raster& raster, const RepeatedRows& repeated, const Region& region, int firstRow,
                              int endRow, Visit&& visit, int bandHeight = std::numeric_limits<int>::max())
{
    using blocks::holdsRun;
    if (region.left >= region.right || region.top >= region.bottom)
        return;
    // A narrow region (a tile of an email table) reads a few cache lines of
    // each row, a whole row apart: the processor does not fetch those ahead
    // by itself, so the scan asks for the lines of the row after next.
    constexpr int rowsAhead = 2;
    const bool narrow = region.right - region.left <= blocks::narrowRegion;
    for (int y = std::max(firstRow, region.top); y < std::min(endRow, region.bottom); ++y) {
        const Colour* row = raster.row(y).data();
        if (narrow && y + rowsAhead < region.bottom)
            blocks::fetchAhead(raster.row(y + rowsAhead).data(), region);
        const int bandBottom = static_cast<int>(
            std::min<long long>(region.bottom, static_cast<long long>(y) + bandHeight - (y - region.top) % bandHeight));
        const Colour* above = (y - region.top) % bandHeight != 0 ? raster.row(y - 1).data() : nullptr;
        // Every run of a row equal to the one above continues a block.
        if (above && (repeated.repeatsAbove(y) || blocks::sameRows(row, above, region)))
            continue;
        for (int from = region.left; from < region.right;) {
            const Colour colour = row[from];
            int to = from + 1;
            while (to < region.right && row[to] == colour)
                ++to;
            if (!above || !holdsRun(above, region, from, to, colour)) {
                int height = 1;
                while (y + height < bandBottom &&
                       (repeated.repeatsAbove(y + height) ||
                        holdsRun(raster.row(y + height).data(), region, from, to, colour)))
                    ++height;
                visit(ColourBlock{from, y, to - from, height, colour});
            }
            from = to;
        }
    }
}

template <class Visit>
void forEachColourBlock(const Raster& raster, const RepeatedRows& repeated, const Region& region, Visit&& visit,
                        int bandHeight = std::numeric_limits<int>::max())
{
    forEachColourBlockInRows(raster, repeated, region, region.top, region.bottom, std::forward<Visit>(visit),
                             bandHeight);
}

} // namespace corvalen
