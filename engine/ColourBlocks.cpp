#include "engine/ColourBlocks.h"

#include <algorithm>
#include <cstring>

namespace corvalen {

namespace {

bool allOf(const Colour* from, const Colour* to, Colour colour)
{
    for (; from != to; ++from)
        if (*from != colour)
            return false;
    return true;
}

// True when the row holds exactly the run from..to - 1 of this colour, no
// longer on either side within the region.
bool holdsRun(const Colour* row, const Region& region, int from, int to, Colour colour)
{
    return (from == region.left || row[from - 1] != colour) && (to == region.right || row[to] != colour) &&
           allOf(row + from, row + to, colour);
}

bool sameRows(const Colour* a, const Colour* b, const Region& region)
{
    return std::memcmp(a + region.left, b + region.left, static_cast<std::size_t>(region.right - region.left) * sizeof(Colour)) == 0;
}

} // namespace

RepeatedRows::RepeatedRows(const Raster& raster) : repeats_(static_cast<std::size_t>(raster.height()), 0)
{
    const Region whole = wholeRaster(raster);
    for (int y = 1; y < raster.height() && raster.width() > 0; ++y)
        repeats_[static_cast<std::size_t>(y)] = sameRows(raster.row(y).data(), raster.row(y - 1).data(), whole);
}

void forEachColourBlock(const Raster& raster, const RepeatedRows& repeated, const Region& region,
                        const std::function<void(const ColourBlock&)>& visit, int bandHeight)
{
    if (region.left >= region.right || region.top >= region.bottom)
        return;
    for (int y = region.top; y < region.bottom; ++y) {
        const Colour* row = raster.row(y).data();
        const int bandBottom = static_cast<int>(std::min<long long>(region.bottom, static_cast<long long>(y) + bandHeight - (y - region.top) % bandHeight));
        const Colour* above = (y - region.top) % bandHeight != 0 ? raster.row(y - 1).data() : nullptr;
        // Every run of a row equal to the one above continues a block.
        if (above && (repeated.repeatsAbove(y) || sameRows(row, above, region)))
            continue;
        for (int from = region.left; from < region.right;) {
            const Colour colour = row[from];
            int to = from + 1;
            while (to < region.right && row[to] == colour)
                ++to;
            if (!above || !holdsRun(above, region, from, to, colour)) {
                int height = 1;
                while (y + height < bandBottom && (repeated.repeatsAbove(y + height) ||
                                                   holdsRun(raster.row(y + height).data(), region, from, to, colour)))
                    ++height;
                visit({from, y, to - from, height, colour});
            }
            from = to;
        }
    }
}

} // namespace corvalen
