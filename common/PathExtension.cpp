#include "common/PathExtension.h"

namespace corvalen {

std::size_t extensionStart(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return path.size();
    return dot;
}

} // namespace corvalen
