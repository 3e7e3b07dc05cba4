#include "ColourBlocks.h"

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

} // namespace

void forEachColourBlock(const Raster& raster, const Region& region, const std::function<void(const ColourBlock&)>& visit,
                        int bandHeight)
{
    if (region.left >= region.right || region.top >= region.bottom)
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(region.right - region.left) * sizeof(Colour);
    for (int y = region.top; y < region.bottom; ++y) {
        const Colour* row = raster.row(y).data();
        const int bandBottom = static_cast<int>(std::min<long long>(region.bottom, static_cast<long long>(y) + bandHeight - (y - region.top) % bandHeight));
        const Colour* above = (y - region.top) % bandHeight != 0 ? raster.row(y - 1).data() : nullptr;
        // Every run of a row equal to the one above continues a block.
        if (above && std::memcmp(row + region.left, above + region.left, rowBytes) == 0)
            continue;
        for (int from = region.left; from < region.right;) {
            const Colour colour = row[from];
            int to = from + 1;
            while (to < region.right && row[to] == colour)
                ++to;
            if (!above || !holdsRun(above, region, from, to, colour)) {
                int height = 1;
                while (y + height < bandBottom && holdsRun(raster.row(y + height).data(), region, from, to, colour))
                    ++height;
                visit({from, y, to - from, height, colour});
            }
            from = to;
        }
    }
}

} // namespace corvalen
