#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ByteWriter.h"
#include "picture/Raster.h"

namespace corvalen::test {

// A PNG to write through libpng: rows as the format stores them (samples
// packed big-endian, 16-bit samples high byte first), top row first.
struct PngPicture {
    int width = 1;
    int height = 1;
    int colourType = 0;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;  // Adam7
    Bytes rows;
    std::vector<std::array<std::uint8_t, 3>> palette;
    Bytes paletteAlpha;  // a tRNS chunk when not empty
    int transparentGrey = -1;  // a grey picture's tRNS chunk (that sample value) when 0 or more
    double gamma = 0;    // a gAMA chunk when above 0
};

// The channels of the colour type, and the bytes one stored row takes.
int pngChannels(int colourType);
std::size_t pngRowBytes(const PngPicture& picture);

// Rows of samples from a fixed-seed generator, a full palette of 2^depth
// entries for colour type 3 (with tRNS when asked): every value a depth
// allows turns up in a picture of a few hundred pixels.
PngPicture noisyPng(int width, int height, int colourType, int bitDepth, bool interlaced, bool paletteAlpha = false);

Bytes writePng(const PngPicture& picture);
// The raster as an RGBA PNG: alpha 0 where a pixel is transparent, 255 elsewhere.
Bytes pngOfRaster(const Raster& raster);

// The signature, the chunks before the image data and the header of the
// first image-data chunk, nothing after: a file cut short right after its
// header. Rows are not needed.
Bytes writePngHeader(const PngPicture& picture);

} // namespace corvalen::test
