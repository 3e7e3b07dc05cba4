#include "JpegDecoder.h"

#include "Error.h"

namespace corvalen {

Raster decodeJpeg(std::span<const std::uint8_t>)
{
    throw Error("Jpeg pictures cannot be read yet");
}

} // namespace corvalen
