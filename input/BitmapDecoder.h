#pragma once

#include <cstdint>
#include <span>

#include "input/DecodeOptions.h"
#include "input/RowsDecoded.h"
#include "picture/Raster.h"

namespace corvalen {

// Decodes a whole bitmap file held in memory into raster. A bitmap holds no
// transparency, so the options play no part; most store their rows bottom-up,
// so `told` (when given) hears of the raster once it is whole. Throws Error
// with the system's message.
void decodeBitmap(std::span<const std::uint8_t> file, Raster& raster, const DecodeOptions& options, RowsDecoded* told);

} // namespace corvalen
