#include "BitmapDecoder.h"

#include "Error.h"

namespace corvalen {

Raster decodeBitmap(std::span<const std::uint8_t>)
{
    throw Error("Bitmap pictures cannot be read yet");
}

} // namespace corvalen
