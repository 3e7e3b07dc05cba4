#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "input/DecodeOptions.h"
#include "input/PictureSample.h"
#include "input/RowsDecoded.h"
#include "picture/Raster.h"

namespace corvalen {

// One PNG reader for icon entries and PNG files.

// A PNG held in memory, decoded with libpng to 8-bit RGBA (four bytes a
// pixel, top row first, alpha not premultiplied). Gamma and colour-profile
// chunks are ignored; 16-bit samples are rounded to 8 bits.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

inline constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool hasPngSignature(std::span<const std::uint8_t> bytes);

// The picture sampled to columns x rows by nearest neighbour (source column
// x * width / columns, likewise rows), decoded row by row: it costs the rows
// it keeps, never the whole area, whatever size the file claims. Fails with
// "PNG image is not valid" when libpng cannot decode the bytes (a file cut
// short included), "Out of system resources" when the picture is over the
// pixel limit (maxPixels, at most the built-in one), "Out of memory" when the
// rows do not fit.
RgbaPicture samplePng(std::span<const std::uint8_t> bytes, int columns, int rows,
                      std::uint64_t maxPixels = maxPicturePixels);

// The picture sampled to its size fitted within maxWidth x maxHeight (its
// own where it fits), what is transparent shown white; the sample's width and
// height are its own size. Empty pixels once stopAsked() says so (asked
// between rows).
PictureSample samplePngToFit(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight,
                             const StopAsked& stopAsked);

// The whole PNG file into raster at its own size: pixels of alpha 0
// transparent, others composited onto white by their alpha, or every pixel
// onto the options' background when they give one (see DecodeOptions). The
// size is checked against the pixel limit and the memory before anything is
// allocated. `told` (when given) hears of each row of a file stored
// top-down as it is decoded, of an interlaced one once it is whole. Throws
// Error with "PNG image is not valid" for a file libpng refuses, "Out of
// system resources" or "Out of memory". A file cut short keeps the rows
// decoded before the cut (libpng reads image data in blocks of up to 8 KiB,
// whole); the pixels it does not reach come out opaque white, and `told`
// hears how many rows came whole (RowsDecoded::cutShort).
void decodePng(std::span<const std::uint8_t> file, Raster& raster, const DecodeOptions& options, RowsDecoded* told);

} // namespace corvalen
