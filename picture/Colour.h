#pragma once

#include <cstdint>

namespace corvalen {

// A colour value laid out as 0x00BBGGRR. Real pixels always have a zero top byte.
using Colour = std::uint32_t;

inline constexpr Colour invalidColour = 0xFFFFFFFFu;

// A pixel the page shows through carries this flag in the top byte and, in
// its low 24 bits, the colour the classic layout draws for it (that layout
// has no transparency). Never equal to invalidColour.
inline constexpr Colour transparentFlag = 0x01000000u;
inline constexpr Colour opaqueBits = 0x00FFFFFFu;

inline constexpr bool isTransparent(Colour colour)
{
    return (colour & ~opaqueBits) == transparentFlag;
}

// The transparent pixel that the classic layout draws as classicColour.
inline constexpr Colour transparentOver(Colour classicColour)
{
    return (classicColour & opaqueBits) | transparentFlag;
}

inline constexpr Colour rgb(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFFu) | (green & 0xFFu) << 8 | (blue & 0xFFu) << 16;
}

} // namespace corvalen
