#pragma once

#include <string>
#include <string_view>

namespace corvalen {

// S with every occurrence of Old replaced by New, scanning left to right;
// occurrences do not overlap and inserted text is never searched again.
// Linear in the sizes of S and of the result.
std::string ReplStr(std::string_view s, std::string_view oldText, std::string_view newText);

} // namespace corvalen
