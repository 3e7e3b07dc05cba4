#pragma once

#include <algorithm>
#include <cmath>
#include <random>

#include "picture/Raster.h"

namespace corvalen::test {

// The waves and the noise of a photo-like picture: each channel is a sine of
// x / x, y / y and (x + y) / diagonal, plus noise of up to +-noise levels.
struct PhotoWaves {
    double x = 300;
    double y = 200;
    double diagonal = 500;
    int noise = 2;
};

// Smooth gradients with a little noise, as a photo has: nearly every pixel
// differs from its neighbours. Deterministic by seed.
inline Raster photoLikePicture(int width, int height, unsigned seed, PhotoWaves waves = {})
{
    std::mt19937 random(seed);
    Raster raster(width, height);
    const auto span = static_cast<unsigned>(2 * waves.noise + 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto channel = [&](double wave) {
                const double value = 127.5 + 120 * std::sin(wave) + static_cast<int>(random() % span) - waves.noise;
                return static_cast<unsigned>(std::clamp(value, 0.0, 255.0));
            };
            raster.setPixel(x, y, rgb(channel(x / waves.x), channel(y / waves.y), channel((x + y) / waves.diagonal)));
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
