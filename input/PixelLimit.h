#pragma once

#include <cstdint>

#include "common/MemoryCheck.h"
#include "picture/Raster.h"

#ifndef CORVALEN_MAX_PIXELS
#define CORVALEN_MAX_PIXELS 1073741824ull
#endif

namespace corvalen {

// The largest picture any decoder accepts (2^30 pixels: 32768 x 32768 still
// fits). Fuzz builds lower it so a tiny header cannot legitimately ask for
// gigabytes.
inline constexpr std::uint64_t maxPicturePixels = CORVALEN_MAX_PIXELS;

// The largest file worth reading when its size is unknown (a pipe, a
// device). The densest pixel data any decoder reads is an uncompressed 32-bit
// bitmap, 4 bytes a pixel; twice that leaves room for JPEG's entropy coding at
// its worst and GIF's 12-bit codes, and 64 MiB more for headers, colour
// tables and metadata segments. An icon holding many large images besides the
// one it draws can exceed it; a regular file is always read whole.
inline constexpr std::uint64_t maxPictureFileBytes = maxPicturePixels * 8 + (std::uint64_t{64} << 20);

// Refuses a size over maxPixels, the limit a request sets (the converter's
// --max-pixels), or over the built-in limit, whichever is lower, with "Out of
// system resources", before anything is allocated. Sides are taken as 64-bit
// so no product can wrap.
void checkPictureSize(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels = maxPicturePixels);

// checkPictureSize and checkMemoryFor, then the raster; a failed allocation
// gives "Out of memory" too.
Raster allocateRaster(std::uint64_t width, std::uint64_t height, Colour fill = 0,
                      std::uint64_t maxPixels = maxPicturePixels);

} // namespace corvalen
