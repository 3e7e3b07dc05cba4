#pragma once

#include <string>
#include <string_view>

namespace corvalen {

// The picture's path with its extension replaced by ".html" (appended when
// there is none): the name the save dialog and the converter propose.
std::string htmlPathFor(std::string_view picturePath);

} // namespace corvalen
