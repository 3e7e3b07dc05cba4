#pragma once

#include <cstdint>
#include <string>

#include "common/Error.h"

// Every message the shared code shows, in one place, exactly as users see them.
namespace corvalen::messages {

inline constexpr Message streamReadError{ErrorKind::readError, "Stream read error"};
inline constexpr Message streamWriteError{ErrorKind::writeError, "Stream write error"};
inline constexpr Message bitmapNotValid{ErrorKind::notValid, "Bitmap image is not valid"};
inline constexpr Message iconNotValid{ErrorKind::notValid, "Icon image is not valid"};
inline constexpr Message pngNotValid{ErrorKind::notValid, "PNG image is not valid"};
inline constexpr Message outOfResources{ErrorKind::outOfResources, "Out of system resources"};
inline constexpr Message outOfMemory{ErrorKind::outOfMemory, "Out of memory"};
inline constexpr Message unknownGifVersion{ErrorKind::notValid, "Unknown GIF version"};
inline constexpr Message wrongNumberOfColors{ErrorKind::notValid, "Wrong number of colors; must be a power of 2"};

Error cannotOpenFile(const std::string& path);
Error cannotCreateFile(const std::string& path);
Error jpegError(int code);
Error unrecognizedExtensionBlock(unsigned label);
// A file that is no regular file and goes on past limit bytes (a device, a pipe).
Error fileTooLarge(const std::string& path, std::uint64_t limit);
// "Scale 0 is not valid; it must be from 1 to 16"
Error scaleNotValid(int scale, int maxScale);

// Fitting a table into a byte budget.
// A whole number in groups of three digits: 4318 is "4 318".
std::string groupedNumber(std::uint64_t number);
// "4 318 colours -> 48, 100 %, 79 412 bytes"
std::string budgetFitted(std::uint64_t coloursBefore, std::uint64_t coloursAfter, int scaleEighths, std::uint64_t bytes);
// Nothing fits: the smallest table shrinking makes, 2 colours at an eighth a side.
Error doesNotFitBudget(std::uint64_t maxBytes, std::uint64_t smallestBytes);
// Nothing fits: the smallest table rectangles make, the whole picture one rectangle.
Error doesNotFitAsOneColour(std::uint64_t maxBytes, std::uint64_t smallestBytes);
// A size in eighths as a percentage: "100", "87.5", "12.5".
std::string scalePercent(int scaleEighths);
// A closeness in decibels to one decimal, "31.2 dB"; infinite: "identical".
std::string decibels(double closeness);
// A picture fitted at the size it is drawn, in rectangles of one colour:
// "4 318 colours -> 48, drawn 480 x 360, smallest block 2 x 3, 35.3 dB"
// (the smallest rectangle as drawn).
std::string fittedAtDrawnSize(std::uint64_t coloursBefore, std::uint64_t coloursAfter, long long drawnWidth,
                              long long drawnHeight, long long blockWidth, long long blockHeight, double closeness);
// The same with the bytes written: "..., 35.3 dB, 79 412 bytes".
std::string budgetFittedAtDrawnSize(std::uint64_t coloursBefore, std::uint64_t coloursAfter, long long drawnWidth,
                                    long long drawnHeight, long long blockWidth, long long blockHeight,
                                    double closeness, std::uint64_t bytes);

} // namespace corvalen::messages
