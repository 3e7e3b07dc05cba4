#pragma once

#include <string>

// Every message the system shows, in one place, exactly as users see them.
namespace corvalen::messages {

inline constexpr const char* streamReadError = "Stream read error";
inline constexpr const char* streamWriteError = "Stream write error";
inline constexpr const char* bitmapNotValid = "Bitmap image is not valid";
inline constexpr const char* iconNotValid = "Icon image is not valid";
inline constexpr const char* outOfResources = "Out of system resources";
inline constexpr const char* outOfMemory = "Out of memory";
inline constexpr const char* unknownGifVersion = "Unknown GIF version";
inline constexpr const char* wrongNumberOfColors = "Wrong number of colors; must be a power of 2";

// The command-line converter's own.
inline constexpr const char* notAPicture = "not a picture this program reads (.bmp, .ico, .jpg, .jpeg, .jpe, .gif)";
inline constexpr const char* outputTakesOnePicture = "-o FILE takes one picture; use -d DIR for several";

std::string unknownLayout(const std::string& name);
std::string cannotOpenFile(const std::string& path);
std::string cannotCreateFile(const std::string& path);
std::string jpegError(int code);
std::string unrecognizedExtensionBlock(unsigned label);

} // namespace corvalen::messages
