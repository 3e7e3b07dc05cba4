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

PictureKind pictureKindFor(std::string_view extension)
{
    if (extension == ".bmp")
        return PictureKind::bitmap;
    if (extension == ".jpg" || extension == ".jpeg" || extension == ".jpe")
        return PictureKind::jpeg;
    if (extension == ".gif")
        return PictureKind::gif;
    if (extension == ".ico")
        return PictureKind::icon;
    if (extension == ".png")
        return PictureKind::png;
    return PictureKind::none;
}

} // namespace corvalen
