#pragma once

#include <cstdint>
#include <span>

#include "input/DecodeOptions.h"
#include "input/RowsDecoded.h"
#include "picture/Raster.h"

namespace corvalen {

// Decodes the first image of a whole gif file held in memory into raster, at
// its own size (a zero side taken from the logical screen), each pixel the RGB
// of its colour-table entry. The transparent index of the image's graphic
// control extension gives transparent pixels that keep their entry's colour
// for the classic layout, or the options' background colour when they give
// one. Every block of the file is parsed first, so a fault anywhere fails the
// load before any row is told. `told` (when given) hears of each row of an
// image stored top-down as it is decoded, of an interlaced one once it is
// whole. Throws Error with the system's message.
void decodeGif(std::span<const std::uint8_t> file, Raster& raster, const DecodeOptions& options, RowsDecoded* told);

} // namespace corvalen
