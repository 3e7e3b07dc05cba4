#pragma once

#include <cstdint>
#include <optional>

#include "input/PixelLimit.h"
#include "picture/Raster.h"

namespace corvalen {

// How decoders treat transparency. Without a background, fully transparent
// pixels stay transparent (the layouts that can show the page through them
// do; the classic one draws them white, or in a GIF as their palette
// colour) and partly transparent ones are blended onto white. With one,
// every pixel is flattened onto it and none is left transparent.
// maxPixels: the largest picture to accept, at most the built-in limit.
struct DecodeOptions {
    std::optional<Colour> background;
    std::uint64_t maxPixels = maxPicturePixels;
};

} // namespace corvalen
