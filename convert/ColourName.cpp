#include "convert/ColourName.h"

#include <array>

namespace corvalen::convert {

namespace {

std::optional<unsigned> hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

} // namespace

std::optional<Colour> colourNamed(std::string_view text)
{
    if (text.starts_with('#'))
        text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 6)
        return std::nullopt;
    const std::size_t digitsPerChannel = text.size() / 3;
    std::array<unsigned, 3> channels{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::optional<unsigned> digit = hexDigit(text[i]);
        if (!digit)
            return std::nullopt;
        unsigned& channel = channels[i / digitsPerChannel];
        channel = digitsPerChannel == 1 ? *digit * 17 : channel * 16 + *digit;
    }
    return rgb(channels[0], channels[1], channels[2]);
}

} // namespace corvalen::convert
