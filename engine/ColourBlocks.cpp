#include "engine/ColourBlocks.h"

namespace corvalen {

RepeatedRows::RepeatedRows(const Raster& raster) : repeats_(static_cast<std::size_t>(raster.height()), 0)
{
    const Region whole = wholeRaster(raster);
    for (int y = 1; y < raster.height() && raster.width() > 0; ++y)
        repeats_[static_cast<std::size_t>(y)] = blocks::sameRows(raster.row(y).data(), raster.row(y - 1).data(), whole);
}

} // namespace corvalen
