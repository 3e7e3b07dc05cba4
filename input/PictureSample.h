#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "picture/Raster.h"

namespace corvalen {

// Asked now and then by a long read; true ends it early.
using StopAsked = std::function<bool()>;

// A picture read for a preview: its own size, and its pixels no larger than
// the bound asked for.
struct PictureSample {
    int width = 0;
    int height = 0;
    Raster pixels;
};

// The largest size of the picture's shape that fits within the bound; a
// picture that fits keeps its size. Never below one pixel a side.
struct SampleSize {
    int width = 0;
    int height = 0;
};
SampleSize fitWithin(int width, int height, int maxWidth, int maxHeight);

// The raster reduced to fit within the bound by nearest neighbour (source
// column x * width / columns, likewise rows); one that fits is returned.
Raster sampleRaster(Raster raster, int maxWidth, int maxHeight);

// Reads the picture file small, as its kind's row of the format table says
// (a JPEG decoded reduced by the library, a PNG sampled row by row, so that
// neither costs its full size); kinds without a small read are decoded
// whole, then sampled. Empty for an extension that is not a picture kind, and when
// stopAsked() (asked between rows, where the decoders allow) ends the read.
// Throws Error as the decoders do.
std::optional<PictureSample> samplePicture(const std::string& path, std::string_view extension, int maxWidth,
                                           int maxHeight, const StopAsked& stopAsked = {});

} // namespace corvalen
