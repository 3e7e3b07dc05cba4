/*
 * Guards picture sizes before allocation. checkPictureSize refuses a side or a pixel count past
 * the limits, and allocateRaster adds a memory check and turns a failed allocation into the
 * program's error.
 */
#include "input/PixelLimit.h"

#include <algorithm>
#include <climits>
#include <new>

#include "common/Error.h"
#include "common/Messages.h"

namespace corvalen {

void checkPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels)
{
    const std::uint64_t limit = std::min(maxPixels, maxPicturePixels);
    const bool sideTooLong = width > INT_MAX || height > INT_MAX;
    // Divide rather than multiply: the product of two 64-bit sides can wrap.
    const bool tooManyPixels = width != 0 && height > limit / width;
    if (sideTooLong || tooManyPixels)
        throw Error(messages::outOfResources);
}

Raster allocateRaster(std::uint64_t width, std::uint64_t height, Colour fill, std::uint64_t maxPixels)
{
    checkPictureSize(width, height, maxPixels);
    checkMemoryFor(rasterBytes(width, height));
    try {
        // The side check keeps both casts within int.
        return Raster(static_cast<int>(width), static_cast<int>(height), fill);
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
}

} // namespace corvalen
