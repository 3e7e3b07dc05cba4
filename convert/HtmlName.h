#pragma once

#include <string>
#include <string_view>

namespace corvalen::convert {

// The picture's path with its extension replaced by ".html" (appended when
// there is none): the name the save dialog, the converter and the package
// propose.
std::string htmlPathFor(std::string_view picturePath);

} // namespace corvalen::convert
