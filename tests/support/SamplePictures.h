#pragma once

// Deterministic pictures of the kinds people convert, for the layout tests
// and benchmarks: every one drawn from a fixed seed.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "picture/Raster.h"

namespace corvalen::test {

// Runs of 1 to 120 pixels of random colours in every row.
Raster longRunsPicture(int width, int height);
// Blocks of up to 60 equal rows, each cut into runs of up to 15 pixels.
Raster tallBlocksPicture(int width, int height);
// Bands of full-width runs between rows of short runs and single pixels.
Raster wideBandsPicture(int width, int height);
// A few large shapes on a plain ground.
Raster flatLogoPicture(int side);
// Smooth gradients with noise: nearly every pixel differs from its neighbours.
Raster photoPicture(int width, int height);
// A desktop window: title bar, buttons, lines of anti-aliased text.
Raster screenshotPicture(int width, int height);
// A 16-colour sprite scaled up, every sprite pixel a square of scale pixels.
Raster pixelArtPicture(int sprite, int scale);
// Circles and a bar with anti-aliased edges on white.
Raster antiAliasedLogoPicture(int side);
// A 32 x 32 program icon: a framed, shaded disc on a plain ground.
Raster iconPicture();
// Horizontal stripes of random heights and colours.
Raster stripesPicture(int width, int height);

struct SamplePicture {
    std::string name;
    std::function<Raster()> draw;
};

inline void PrintTo(const SamplePicture& picture, std::ostream* os) { *os << picture.name; }

// The flat pictures that size figures are given for.
std::vector<SamplePicture> flatSamplePictures();

// The picture enlarged by nearest neighbour: every pixel a scale x scale square.
Raster enlarged(const Raster& picture, int scale);

} // namespace corvalen::test
