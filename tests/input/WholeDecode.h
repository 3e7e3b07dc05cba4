#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "input/PictureFormats.h"

namespace corvalen {

// The kind's decoder as a function of the file alone, to pass around.
inline std::function<Raster(std::span<const std::uint8_t>)> wholeDecode(PictureKind kind)
{
    return [kind](std::span<const std::uint8_t> file) { return decodePicture(kind, file); };
}

} // namespace corvalen
