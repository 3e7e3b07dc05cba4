#pragma once

#include <cstdint>
#include <span>

#include "input/DecodeOptions.h"
#include "input/RowsDecoded.h"
#include "picture/Raster.h"

namespace corvalen {

// Decodes a whole icon file held in memory into raster, transparent where its
// mask or alpha says so unless the options give a background. Its image is
// scaled to the standard icon size, so `told` (when given) hears of the raster
// once it is whole. Throws Error with the system's message.
void decodeIcon(std::span<const std::uint8_t> file, Raster& raster, const DecodeOptions& options, RowsDecoded* told);

} // namespace corvalen
