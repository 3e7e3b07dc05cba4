#include "input/PixelLimit.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <new>

#include "common/Error.h"
#include "common/Messages.h"

namespace corvalen {

namespace {

std::atomic<std::uint64_t> lowerLimit{maxPicturePixels};

} // namespace

void setPixelLimit(std::uint64_t pixels) { lowerLimit = std::min(pixels, maxPicturePixels); }

std::uint64_t pixelLimit() { return lowerLimit; }

void checkPictureSize(std::uint64_t width, std::uint64_t height)
{
    const bool sideTooLong = width > INT_MAX || height > INT_MAX;
    // Divide rather than multiply: the product of two 64-bit sides can wrap.
    const bool tooManyPixels = width != 0 && height > pixelLimit() / width;
    if (sideTooLong || tooManyPixels)
        throw Error(messages::outOfResources);
}

Raster allocateRaster(std::uint64_t width, std::uint64_t height, Colour fill)
{
    checkPictureSize(width, height);
    checkMemoryFor(rasterBytes(width, height));
    try {
        return Raster(static_cast<int>(width), static_cast<int>(height), fill);
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
}

} // namespace corvalen
