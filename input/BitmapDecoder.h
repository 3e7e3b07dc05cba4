#pragma once

#include <cstdint>
#include <span>

#include "picture/Raster.h"

namespace corvalen {

// Decodes a whole bitmap file held in memory. Throws Error with the system's message.
Raster decodeBitmap(std::span<const std::uint8_t> file);

} // namespace corvalen
