#pragma once

#include <cstdint>
#include <span>

#include "input/DecodeOptions.h"
#include "picture/Raster.h"

namespace corvalen {

// What an icon entry's own data says about it, for choosing which to draw.
struct IconEntryShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned bitCount = 0;
    bool readable = false;  // the data starts with a bitmap header we accept or a PNG header
};

IconEntryShape probeIconEntry(std::span<const std::uint8_t> data);

// The entry at its own size: bitmap entries through their AND mask, 32-bit
// entries with alpha and PNG entries by their alpha, transparent where the
// mask or alpha says so, or flattened onto the options' background (see
// DecodeOptions). Data that does not decode gives "Out of system resources".
Raster drawIconEntry(std::span<const std::uint8_t> data, const DecodeOptions& options);

} // namespace corvalen
