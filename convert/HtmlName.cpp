#include "convert/HtmlName.h"

#include "common/PathExtension.h"

namespace corvalen::convert {

std::string htmlPathFor(std::string_view picturePath)
{
    return std::string(picturePath.substr(0, extensionStart(picturePath))) + ".html";
}

} // namespace corvalen::convert
