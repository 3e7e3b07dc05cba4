#pragma once

#include <cstdint>
#include <span>

#include "input/PictureSample.h"

#include "input/RowsDecoded.h"
#include "picture/Raster.h"

namespace corvalen {

// Decodes a whole jpeg file held in memory through libjpeg: colour files to
// their RGB, four-component (CMYK, YCCK) files converted to RGB, grey files
// through the library's 236-level quantizer with Floyd-Steinberg dithering.
// The header is read first, so a picture over the pixel limit fails before
// any memory is spent on it. Throws Error with "JPEG error #N" (the library's
// message code), "Out of memory" or "Out of system resources".
Raster decodeJpeg(std::span<const std::uint8_t> file);
// The same into raster, telling `told` (when given) of its rows as they come.
void decodeJpegInto(std::span<const std::uint8_t> file, Raster& raster, RowsDecoded* told);

// The picture reduced by the library as it decodes, by the largest of a
// half, a quarter and an eighth a side that still leaves it no smaller than
// its size fitted within maxWidth x maxHeight (the full size where none
// does): its memory is that of the reduced raster. width and height get the
// picture's own size. Empty once stopAsked() says so (asked between rows).
Raster decodeJpegReduced(std::span<const std::uint8_t> file, int maxWidth, int maxHeight, int& width, int& height,
                         const StopAsked& stopAsked);

} // namespace corvalen
