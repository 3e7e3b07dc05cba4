#pragma once

#include <cstdint>
#include <span>

#include "Raster.h"

namespace corvalen {

// Decodes a whole jpeg file held in memory. Throws Error with the system's message.
Raster decodeJpeg(std::span<const std::uint8_t> file);

} // namespace corvalen
