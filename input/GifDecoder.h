#pragma once

#include <cstdint>
#include <span>

#include "Raster.h"

namespace corvalen {

// Decodes the first image of a whole gif file held in memory, at its own size
// (a zero side taken from the logical screen), each pixel the RGB of its
// colour-table entry; transparency is ignored. Every block of the file is
// parsed first, so a fault anywhere fails the load. Throws Error with the
// system's message.
Raster decodeGif(std::span<const std::uint8_t> file);

} // namespace corvalen
