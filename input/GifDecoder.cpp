#include "GifDecoder.h"

#include "Error.h"

namespace corvalen {

Raster decodeGif(std::span<const std::uint8_t>)
{
    throw Error("Gif pictures cannot be read yet");
}

} // namespace corvalen
