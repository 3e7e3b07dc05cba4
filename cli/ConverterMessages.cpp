#include "cli/ConverterMessages.h"

#include <cstdio>


namespace corvalen::cli {

Error outputIsThePicture(const std::string& target)
{
    return {ErrorKind::cannotCreate, "the output " + target + " is this picture itself; nothing written"};
}

Error outputIsAnotherPicture(const std::string& target, const std::string& picture)
{
    return {ErrorKind::cannotCreate,
            "the output " + target + " is the picture " + picture + ", also to be converted; nothing written"};
}

Error outputIsTheTemplate(const std::string& target)
{
    return {ErrorKind::cannotCreate, "the output " + target + " is the mail's template itself; nothing written"};
}

Error outputIsAPictureOfTheMail(const std::string& target, const std::string& picture)
{
    return {ErrorKind::cannotCreate,
            "the output " + target + " is the picture " + picture + " that the template shows; nothing written"};
}

std::string emptyOptionValue(const std::string& option)
{
    return option + "= needs a value after the '='";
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
