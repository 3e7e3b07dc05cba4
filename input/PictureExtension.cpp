/*
 * Cuts the extension off a path at extensionStart and lower-cases its ASCII letters in place;
 * other bytes are left as they are.
 */
#include "input/PictureExtension.h"

#include "common/PathExtension.h"

namespace corvalen {

std::string pictureExtension(std::string_view path)
{
    std::string extension(path.substr(extensionStart(path)));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

} // namespace corvalen
