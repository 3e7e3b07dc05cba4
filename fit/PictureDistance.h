#pragma once

#include "picture/Raster.h"

namespace corvalen {

// How close a candidate is to the original picture: the peak signal-to-noise
// ratio in decibels over the red, green and blue channels of every original
// pixel. A smaller candidate is first enlarged back to the original's size by
// nearest neighbour (each original pixel compared with the candidate pixel
// whose area holds its centre), so that a shrunk picture pays for the detail
// it lost. Higher is closer; identical pictures give infinity.
double peakSignalToNoise(const Raster& original, const Raster& candidate);

} // namespace corvalen
