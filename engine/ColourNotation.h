#pragma once

#include <array>
#include <cstring>
#include <string>

#include "picture/Raster.h"

namespace corvalen {

inline constexpr std::size_t colourNotationLength = 6;

namespace detail {

// Two hex digits per byte value, in the case of the digits given: one table
// lookup per channel.
constexpr std::array<char, 512> makeHexPairs(const char (&digits)[17])
{
    std::array<char, 512> pairs{};
    for (int value = 0; value < 256; ++value) {
        pairs[static_cast<std::size_t>(value) * 2] = digits[value >> 4];
        pairs[static_cast<std::size_t>(value) * 2 + 1] = digits[value & 15];
    }
    return pairs;
}

inline constexpr std::array<char, 512> hexPairs = makeHexPairs("0123456789ABCDEF");

inline void writeHexByte(unsigned value, char* out)
{
    std::memcpy(out, &hexPairs[(value & 0xFFu) * 2], 2);
}

} // namespace detail

// Writes the six upper-case hex digits RRGGBB of a 0x00BBGGRR colour to out.
// Inline: the encoder calls it once a cell.
inline void writeColourNotation(Colour colour, char* out)
{
    detail::writeHexByte(colour, out);           // red
    detail::writeHexByte(colour >> 8, out + 2);  // green
    detail::writeHexByte(colour >> 16, out + 4); // blue
}

std::string colourNotation(Colour colour);

} // namespace corvalen
