#include "PictureExtension.h"

namespace corvalen {

namespace {

std::size_t extensionStart(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return path.size();
    return dot;
}

} // namespace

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
    return PictureKind::none;
}

std::string htmlPathFor(std::string_view picturePath)
{
    return std::string(picturePath.substr(0, extensionStart(picturePath))) + ".html";
}

} // namespace corvalen
