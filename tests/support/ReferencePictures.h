#pragma once

// Reference decodes stored beside test pictures, and how a raster differs from one.
#include <string>

#include "Raster.h"

namespace corvalen::test {

// A binary PPM (P6) or PGM (P5), maxval 255, as a raster of 0x00BBGGRR colours.
Raster readPpm(const std::string& path);

// The first differing pixel as text, or "" when both rasters are equal.
std::string firstDifference(const Raster& actual, const Raster& expected);

} // namespace corvalen::test
