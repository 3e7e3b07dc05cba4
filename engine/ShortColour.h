#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "picture/Colour.h"

namespace corvalen {

constexpr std::size_t longestShortColour = sizeof "#aabbcc" - 1;
// putShortColour writes a whole 64-bit word for the six digits: room for two
// bytes past the colour, which what follows it overwrites.
constexpr std::size_t shortColourOverhang = 2;

// #abc where that says the colour exactly (every channel two equal digits),
// else #aabbcc. Both HTML attributes and CSS read either. The digits are
// worked out in a word, without a table or a branch a digit: a photo writes
// one colour a cell. Returns the end; see shortColourOverhang.
[[gnu::always_inline]] inline char* putShortColour(char* out, Colour colour)
{
    // Red, green and blue in 16-bit lanes, then each lane's high nibble in
    // its low byte and its low nibble in its high byte: the digits' values
    // in the order they are read.
    const std::uint64_t lanes = (colour & 0xFFu) | (std::uint64_t{colour} & 0xFF00u) << 8 |
                                (std::uint64_t{colour} & 0xFF0000u) << 16;
    const std::uint64_t nibbles = (lanes >> 4 & 0x000F000F000Full) | (lanes & 0x000F000F000Full) << 8;
    // '0' + n, and 39 more ('a' - 10 + n) where n + 6 carries into the byte's bit 4.
    const std::uint64_t letters = ((nibbles + 0x060606060606ull) >> 4 & 0x010101010101ull) * 39;
    const std::uint64_t digits = nibbles + 0x303030303030ull + letters;
    *out++ = '#';
    if (((nibbles ^ nibbles >> 8) & 0x00FF00FF00FFull) == 0) {
        for (const unsigned byte : {0u, 2u, 4u})
            *out++ = static_cast<char>(digits >> 8 * byte);
        return out;
    }
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &digits, sizeof digits);
    } else {
        for (unsigned byte = 0; byte < 6; ++byte)
            out[byte] = static_cast<char>(digits >> 8 * byte);
    }
    return out + 6;
}

inline std::string shortColour(Colour colour)
{
    char written[longestShortColour + shortColourOverhang];
    return std::string(written, putShortColour(written, colour));
}

} // namespace corvalen
