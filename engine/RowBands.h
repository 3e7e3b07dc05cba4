#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

#include "engine/HeldCores.h"
#include "engine/OrderedBatches.h"
#include "picture/Raster.h"

namespace corvalen {

// Rows of pixels big enough to be worth a thread, small enough to keep a few
// bands' results in memory.
inline constexpr std::size_t bandPixels = std::size_t{1} << 16;

// Pixel rows top to bottom - 1 of a picture.
struct RowBand {
    int top = 0;
    int bottom = 0;
};

inline std::size_t pixelsOf(const RowBand& band, const Raster& raster)
{
    return static_cast<std::size_t>(band.bottom - band.top) * static_cast<std::size_t>(raster.width());
}

// Cuts a picture into bands of whole rows of about bandPixels pixels, works
// on them on the free cores (work: any thread) and hands them on in order
// (take: the calling thread). The bands are the same whatever the cores, so
// what is found per band and combined in order does not depend on them.
// Band derives from RowBand; its objects are reused from band to band.
// stop, when given, ends the work before the next band once it says so.
template <class Band>
void acrossRowBands(int width, int height, const std::function<void(Band&)>& work,
                    const std::function<void(Band&)>& take, const std::function<bool()>& stop = {})
{
    const std::size_t rowPixels = static_cast<std::size_t>(std::max(1, width));
    const int rowsPerBand = static_cast<int>(std::max<std::size_t>(1, bandPixels / rowPixels));
    const HeldCores held(rowPixels * static_cast<std::size_t>(std::max(0, height)) > bandPixels
                             ? HeldCores::engineHelpers()
                             : 0);
    int nextTop = 0;
    OrderedBatches<Band> bands(
        2 * (held.count() + 1) + 1,
        [&](Band& band) {
            if (nextTop >= height || (stop && stop()))
                return false;
            band.top = nextTop;
            band.bottom = std::min(height, nextTop + rowsPerBand);
            nextTop = band.bottom;
            return true;
        },
        work, take);
    bands.run(held.count());
}

} // namespace corvalen
