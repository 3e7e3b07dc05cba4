#include "convert/FormatNames.h"

#include "input/PictureFormats.h"

namespace corvalen::convert {

namespace {

template <typename TextOf>
std::string listOfFormats(TextOf textOf)
{
    std::string list;
    for (const PictureFormat& format : pictureFormats())
        textOf(format, list);
    return list.substr(2); // past the first ", "
}

const std::string& notAPictureText()
{
    static const std::string text = "not a picture this program reads (" + pictureExtensionList() + ")";
    return text;
}

} // namespace

const Message notAPicture{ErrorKind::notAPicture, notAPictureText()};

std::string pictureExtensionList()
{
    return listOfFormats([](const PictureFormat& format, std::string& list) {
        for (const std::string_view extension : format.extensions)
            list.append(", ").append(extension);
    });
}

std::string pictureKindList()
{
    return listOfFormats([](const PictureFormat& format, std::string& list) { list.append(", ").append(format.name); });
}

} // namespace corvalen::convert
