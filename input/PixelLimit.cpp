#include "PixelLimit.h"

#include <climits>
#include <new>

#include "Error.h"
#include "Messages.h"

namespace corvalen {

void checkPictureSize(std::uint64_t width, std::uint64_t height)
{
    const bool sideTooLong = width > INT_MAX || height > INT_MAX;
    // Divide rather than multiply: the product of two 64-bit sides can wrap.
    const bool tooManyPixels = width != 0 && height > maxPicturePixels / width;
    if (sideTooLong || tooManyPixels)
        throw Error(messages::outOfResources);
}

Raster allocateRaster(std::uint64_t width, std::uint64_t height, Colour fill)
{
    checkPictureSize(width, height);
    try {
        return Raster(static_cast<int>(width), static_cast<int>(height), fill);
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
}

} // namespace corvalen
