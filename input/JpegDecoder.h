#pragma once

#include <cstdint>
#include <span>

#include "input/DecodeOptions.h"
#include "input/PictureSample.h"
#include "input/RowsDecoded.h"
#include "picture/Raster.h"

namespace corvalen {

// Decodes a whole jpeg file held in memory into raster through libjpeg:
// colour files to their RGB, four-component (CMYK, YCCK) files converted to
// RGB, grey files through the library's 236-level quantizer with
// Floyd-Steinberg dithering. A jpeg holds no transparency, so the options play
// no part. The header is read first, so a picture over the pixel limit fails
// before any memory is spent on it. `told` (when given) hears of the rows as
// they come. Throws Error with "JPEG error #N" (the library's message code),
// "Out of memory" or "Out of system resources".
void decodeJpeg(std::span<const std::uint8_t> file, Raster& raster, const DecodeOptions& options, RowsDecoded* told);

// The picture reduced by the library as it decodes, by the largest of a
// half, a quarter and an eighth a side that still leaves it no smaller than
// its size fitted within maxWidth x maxHeight (the full size where none
// does): its memory is that of the reduced raster. The sample's width and
// height are the picture's own size; its pixels are empty once stopAsked()
// says so (asked between rows).
PictureSample sampleJpeg(std::span<const std::uint8_t> file, int maxWidth, int maxHeight, const StopAsked& stopAsked);

} // namespace corvalen
