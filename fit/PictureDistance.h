#pragma once

#include "picture/Raster.h"

namespace corvalen {

// How close a candidate is to the original picture: the peak signal-to-noise
// ratio in decibels over the red, green and blue channels of the original's
// opaque pixels (a transparent one shows the page, whatever is drawn). A
// smaller candidate is first enlarged back to the original's size by nearest
// neighbour (each original pixel compared with the candidate pixel whose
// area holds its centre), so that a shrunk picture pays for the detail it
// lost. Higher is closer; identical pictures, and pictures without an
// opaque pixel, give infinity. Needs no memory beyond the two pictures but
// a map of some thousands of columns.
double peakSignalToNoise(const Raster& original, const Raster& candidate);

// The candidate pixel whose area holds the centre of original pixel i, along
// one axis of original pixels enlarged from candidate ones.
inline int nearestAlong(int i, int original, int candidate)
{
    return static_cast<int>((2 * static_cast<long long>(i) + 1) * candidate / (2 * static_cast<long long>(original)));
}

// The candidate enlarged to width x height by that nearest neighbour: where
// the factor is not whole, its pixels become blocks of unequal sides (7 and
// 8 for 2 into 15), which add up to the size exactly.
Raster enlarge(const Raster& candidate, int width, int height);
// The same into target, which holds the size to enlarge to.
void enlargeInto(const Raster& candidate, Raster& target);

} // namespace corvalen
