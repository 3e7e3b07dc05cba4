#pragma once

#include <optional>
#include <string_view>

#include "picture/Raster.h"

namespace corvalen::convert {

// A colour as every front end takes it: #RRGGBB or #RGB in hexadecimal
// digits of either case (#RGB standing for #RRGGBB), the # optional since a
// shell takes a word that starts with it for a comment. Nothing for any
// other text.
std::optional<Colour> colourNamed(std::string_view text);

} // namespace corvalen::convert
