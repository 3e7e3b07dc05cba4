#include "common/Messages.h"

#include <cmath>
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

Error scaleNotValid(int scale, int maxScale)
{
    return {ErrorKind::notValid,
            "Scale " + std::to_string(scale) + " is not valid; it must be from 1 to " + std::to_string(maxScale)};
}

std::string groupedNumber(std::uint64_t number)
{
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += digits[i];
    }
    return grouped;
}

std::string scalePercent(int scaleEighths)
{
    const int tenths = scaleEighths * 125;
    std::string percent = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        percent += '.' + std::to_string(tenths % 10);
    return percent;
}

std::string budgetFitted(std::uint64_t coloursBefore, std::uint64_t coloursAfter, int scaleEighths, std::uint64_t bytes)
{
    return groupedNumber(coloursBefore) + " colours -> " + groupedNumber(coloursAfter) + ", " +
           scalePercent(scaleEighths) + " %, " + groupedNumber(bytes) + " bytes";
}

std::string decibels(double closeness)
{
    if (std::isinf(closeness))
        return "identical";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", closeness);
    return text;
}

std::string fittedAtDrawnSize(std::uint64_t coloursBefore, std::uint64_t coloursAfter, long long drawnWidth,
                              long long drawnHeight, long long blockWidth, long long blockHeight, double closeness)
{
    return groupedNumber(coloursBefore) + " colours -> " + groupedNumber(coloursAfter) + ", drawn " +
        std::to_string(drawnWidth) + " x " + std::to_string(drawnHeight) + ", smallest block " +
        std::to_string(blockWidth) + " x " + std::to_string(blockHeight) + ", " + decibels(closeness);
}

std::string budgetFittedAtDrawnSize(std::uint64_t coloursBefore, std::uint64_t coloursAfter, long long drawnWidth,
                                    long long drawnHeight, long long blockWidth, long long blockHeight,
                                    double closeness, std::uint64_t bytes)
{
    return fittedAtDrawnSize(coloursBefore, coloursAfter, drawnWidth, drawnHeight, blockWidth, blockHeight, closeness) +
        ", " + groupedNumber(bytes) + " bytes";
}

Error doesNotFitBudget(std::uint64_t maxBytes, std::uint64_t smallestBytes)
{
    return Error(ErrorKind::tooLarge, "cannot fit in " + groupedNumber(maxBytes) + " bytes: even 2 colours at 12.5 % take " +
                                          groupedNumber(smallestBytes) + " bytes");
}

Error doesNotFitAsOneColour(std::uint64_t maxBytes, std::uint64_t smallestBytes)
{
    return Error(ErrorKind::tooLarge, "cannot fit in " + groupedNumber(maxBytes) + " bytes: even 1 colour at 100 % takes " +
                                          groupedNumber(smallestBytes) + " bytes");
}

} // namespace corvalen::messages
