#include "Messages.h"

#include <cstdio>

namespace corvalen::messages {

Error cannotOpenFile(const std::string& path) { return {ErrorKind::cannotOpen, "Cannot open file " + path}; }

Error cannotCreateFile(const std::string& path) { return {ErrorKind::cannotCreate, "Cannot create file " + path}; }

Error jpegError(int code) { return {ErrorKind::notValid, "JPEG error #" + std::to_string(code)}; }

Error unrecognizedExtensionBlock(unsigned label)
{
    char hex[3];
    std::snprintf(hex, sizeof hex, "%.2X", label & 0xFFu);
    return {ErrorKind::notValid, std::string("Unrecognized extension block: ") + hex};
}

Error fileTooLarge(const std::string& path, std::uint64_t limit)
{
    return {ErrorKind::tooLarge, "File " + path + " is larger than a picture can be (over " + std::to_string(limit) + " bytes)"};
}

} // namespace corvalen::messages
