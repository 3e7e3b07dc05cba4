#pragma once

#include <cstdint>
#include <span>

#include "input/DecodeOptions.h"
#include "picture/Raster.h"

namespace corvalen {

// Decodes the first image of a whole gif file held in memory, at its own size
// (a zero side taken from the logical screen), each pixel the RGB of its
// colour-table entry. The transparent index of the image's graphic control
// extension gives transparent pixels that keep their entry's colour for the
// classic layout, or the options' background colour when they give one.
// Every block of the file is parsed first, so a fault anywhere fails the
// load. Throws Error with the system's message.
Raster decodeGifWith(std::span<const std::uint8_t> file, const DecodeOptions& options);

// The same without options: one function, to be passed around by its name.
inline Raster decodeGif(std::span<const std::uint8_t> file)
{
    return decodeGifWith(file, DecodeOptions{});
}

} // namespace corvalen
