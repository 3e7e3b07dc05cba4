#include "Messages.h"

#include <cstdio>

namespace corvalen::messages {

std::string cannotOpenFile(const std::string& path) { return "Cannot open file " + path; }

std::string cannotCreateFile(const std::string& path) { return "Cannot create file " + path; }

std::string jpegError(int code) { return "JPEG error #" + std::to_string(code); }

std::string unrecognizedExtensionBlock(unsigned label)
{
    char hex[3];
    std::snprintf(hex, sizeof hex, "%.2X", label & 0xFFu);
    return std::string("Unrecognized extension block: ") + hex;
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

std::string notAPositiveWholeNumber(const std::string& option, const std::string& unit, const std::string& given)
{
    return option + " takes a whole number of " + unit + " above 0, not '" + given + "'";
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

std::string doesNotFitBudget(std::uint64_t maxBytes, std::uint64_t smallestBytes)
{
    return "cannot fit in " + groupedNumber(maxBytes) + " bytes: even 2 colours at 12.5 % take " +
           groupedNumber(smallestBytes) + " bytes";
}

} // namespace corvalen::messages
