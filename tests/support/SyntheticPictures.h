#pragma once

#include <algorithm>
#include <cmath>
#include <random>

#include "Raster.h"

namespace corvalen::test {

// Smooth gradients with a little noise, as a photo has: nearly every pixel
// differs from its neighbours. Deterministic by seed.
inline Raster photoLikePicture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto channel = [&](double wave) {
                const double value = 127.5 + 120 * std::sin(wave) + static_cast<int>(random() % 5) - 2;
                return static_cast<unsigned>(std::clamp(value, 0.0, 255.0));
            };
            raster.setPixel(x, y, rgb(channel(x / 300.0), channel(y / 200.0), channel((x + y) / 500.0)));
        }
    }
    return raster;
}

// Every pixel its own random colour: one cell per pixel, the worst case.
inline Raster randomColourPicture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (Colour& pixel : raster.row(y))
            pixel = random() & 0x00FFFFFFu;
    return raster;
}

} // namespace corvalen::test
