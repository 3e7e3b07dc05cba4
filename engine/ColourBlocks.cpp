#include "engine/ColourBlocks.h"

namespace corvalen {

RepeatedRows::RepeatedRows(const Raster& raster) : RepeatedRows(raster.height())
{
    find(raster, 0, raster.height());
}

void RepeatedRows::find(const Raster& raster, int top, int bottom)
{
    const Region whole = wholeRaster(raster);
    for (int y = std::max(top, 1); y < bottom && raster.width() > 0; ++y)
        repeats_[static_cast<std::size_t>(y)] = blocks::sameRows(raster.row(y).data(), raster.row(y - 1).data(), whole);
}

} // namespace corvalen
