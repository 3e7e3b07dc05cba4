#include "cli/ConverterMessages.h"

#include <cstdio>

#include "input/PictureFormats.h"

namespace corvalen::cli {

namespace {

template <typename TextOf>
std::string listOfFormats(TextOf textOf)
{
    std::string list;
    for (const PictureFormat& format : pictureFormats())
        textOf(format, list);
    return list.substr(2);  // past the first ", "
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

Error outputIsThePicture(const std::string& target)
{
    return {ErrorKind::cannotCreate, "the output " + target + " is this picture itself; nothing written"};
}

Error outputIsAnotherPicture(const std::string& target, const std::string& picture)
{
    return {ErrorKind::cannotCreate,
            "the output " + target + " is the picture " + picture + ", also to be converted; nothing written"};
}

std::string emptyOptionValue(const std::string& option)
{
    return option + "= needs a value after the '='";
}

std::string unknownLayout(const std::string& name)
{
    return "unknown layout '" + name + "'; the layouts are classic, exact, compact and email";
}

std::string notAPositiveWholeNumber(const std::string& option, const std::string& unit, const std::string& given)
{
    return option + " takes a whole number of " + unit + " above 0, not '" + given + "'";
}

std::string notAScale(const std::string& given, int maxScale)
{
    return "--scale takes a whole number from 1 to " + std::to_string(maxScale) + ", not '" + given + "'";
}

std::string notAColour(const std::string& option, const std::string& given)
{
    return option + " takes a colour as #RRGGBB or #RGB, not '" + given + "'";
}

std::string pictureCutShort(int wholeRows, int height)
{
    return "cut short: " + std::to_string(wholeRows) + " of " + std::to_string(height) +
        " rows came whole, the missing pixels are drawn white";
}

Error cannotCreateFolder(const std::string& reason)
{
    return {ErrorKind::cannotCreate, "cannot create this folder (" + reason + ")"};
}

std::string escapeControlCharacters(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        switch (c) {
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        default: {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        }
        }
    }
    return shown;
}

} // namespace corvalen::cli
