#include "IconDecoder.h"

#include "Error.h"

namespace corvalen {

Raster decodeIcon(std::span<const std::uint8_t>)
{
    throw Error("Icon pictures cannot be read yet");
}

} // namespace corvalen
