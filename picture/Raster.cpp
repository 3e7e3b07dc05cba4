#include "picture/Raster.h"

#include <stdexcept>

namespace corvalen {

Raster::Raster(int width, int height, Colour fill)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative raster size");
    // A raster with no pixels keeps both sides: width 0 and height 2 is a
    // picture of two empty rows, not an empty picture.
    width_ = width;
    height_ = height;
    mayHoldTransparency_ = isTransparent(fill);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (fill == 0)
        pixels_.resize(count);  // the storage comes zeroed: no pass over the pixels
    else
        pixels_.assign(count, fill);
}

} // namespace corvalen
