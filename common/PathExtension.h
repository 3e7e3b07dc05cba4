#pragma once

#include <cstddef>
#include <string_view>

namespace corvalen {

// Where a path's extension starts: at the last full stop after the last "/";
// the path's length when there is no such full stop. Both the picture kind
// and the HTML name are read off this one rule.
std::size_t extensionStart(std::string_view path);

} // namespace corvalen
