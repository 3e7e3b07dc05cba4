#pragma once

#include <cstdint>
#include <span>

#include "input/DecodeOptions.h"
#include "picture/Raster.h"

namespace corvalen {

// Decodes a whole icon file held in memory, transparent where its mask or
// alpha says so unless the options give a background. Throws Error with the
// system's message.
Raster decodeIconWith(std::span<const std::uint8_t> file, const DecodeOptions& options);

// The same without options: one function, to be passed around by its name.
inline Raster decodeIcon(std::span<const std::uint8_t> file)
{
    return decodeIconWith(file, DecodeOptions{});
}

} // namespace corvalen
