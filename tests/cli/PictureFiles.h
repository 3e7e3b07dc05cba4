#pragma once

#include <string>

#include "picture/Raster.h"

namespace corvalen::test {

// Writes the raster as a GIF with one image and a global colour table; the
// raster may use at most 256 colours.
void writeGifFile(const std::string& path, const Raster& raster);

// Noise over a few colours with runs and repeated rows; deterministic by seed.
Raster patternedRaster(int width, int height, unsigned seed, int colours = 6);

} // namespace corvalen::test
