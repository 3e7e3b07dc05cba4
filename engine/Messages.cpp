#include "Messages.h"

#include <cstdio>

namespace corvalen::messages {

std::string unknownLayout(const std::string& name)
{
    return "unknown layout '" + name + "'; the layouts are classic, exact, compact and email";
}

std::string cannotOpenFile(const std::string& path) { return "Cannot open file " + path; }

std::string cannotCreateFile(const std::string& path) { return "Cannot create file " + path; }

std::string jpegError(int code) { return "JPEG error #" + std::to_string(code); }

std::string unrecognizedExtensionBlock(unsigned label)
{
    char hex[3];
    std::snprintf(hex, sizeof hex, "%.2X", label & 0xFFu);
    return std::string("Unrecognized extension block: ") + hex;
}

} // namespace corvalen::messages
