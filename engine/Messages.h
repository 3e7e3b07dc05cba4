#pragma once

#include <cstdint>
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

// A whole number in groups of three digits: 4318 is "4 318".
std::string groupedNumber(std::uint64_t number);
// "--max-bytes takes a whole number of bytes above 0, not 'x'"
std::string notAPositiveWholeNumber(const std::string& option, const std::string& unit, const std::string& given);
// "4 318 colours -> 48, 100 %, 79 412 bytes"
std::string budgetFitted(std::uint64_t coloursBefore, std::uint64_t coloursAfter, int scaleEighths, std::uint64_t bytes);
std::string doesNotFitBudget(std::uint64_t maxBytes, std::uint64_t smallestBytes);
// A size in eighths as a percentage: "100", "87.5", "12.5".
std::string scalePercent(int scaleEighths);

std::string cannotOpenFile(const std::string& path);
std::string cannotCreateFile(const std::string& path);
std::string jpegError(int code);
std::string unrecognizedExtensionBlock(unsigned label);

} // namespace corvalen::messages
