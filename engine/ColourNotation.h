#pragma once

#include <string>

#include "Raster.h"

namespace corvalen {

inline constexpr std::size_t colourNotationLength = 6;

// Writes the six upper-case hex digits RRGGBB of a 0x00BBGGRR colour to out.
void writeColourNotation(Colour colour, char* out);

std::string colourNotation(Colour colour);

} // namespace corvalen
