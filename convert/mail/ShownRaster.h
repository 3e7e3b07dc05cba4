#pragma once

#include "convert/mail/ShownSize.h"
#include "picture/Raster.h"

namespace corvalen::convert {

// A picture made ready to be drawn at the size a template shows it: its
// pixels, and the scale the table draws each at.
struct ShownRaster {
    Raster picture;
    int scale = 1;
};

// The picture at the shown size: kept when that is its own; reduced by area
// averaging when that is no larger on either side; drawn at a whole scale
// when the size is a whole multiple of its own (up to the tables' largest
// scale); resampled otherwise. Transparency survives where most of a new
// pixel's area is transparent.
ShownRaster atShownSize(Raster picture, const ShownSize& shown);

} // namespace corvalen::convert
