#pragma once

#include "picture/Raster.h"

namespace corvalen {

// Shrinks a picture to width x height by area averaging: every new pixel is
// the mean of the part of the picture it covers, a partly covered pixel
// counting by the fraction covered. Whole factors (2 x 2 into 1) and
// fractional ones (3 into 2) alike; each channel is rounded to nearest.
// A new pixel is transparent when transparent pixels cover more than half
// of its area, else the mean of the opaque part alone.
// The new size must be at least 1 x 1 and no larger than the picture.
Raster downscale(const Raster& picture, int width, int height);

} // namespace corvalen
