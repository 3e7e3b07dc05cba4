#pragma once

#include <array>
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

namespace detail {

// The two lower-case hex digits of each byte value, the first in the low
// byte: where they lie in memory on a little-endian machine.
constexpr std::array<std::uint16_t, 256> makeHexDigitPairs()
{
    constexpr char digits[] = "0123456789abcdef";
    std::array<std::uint16_t, 256> pairs{};
    for (unsigned value = 0; value < 256; ++value)
        pairs[value] = static_cast<std::uint16_t>(static_cast<unsigned char>(digits[value >> 4]) |
                                                  static_cast<unsigned char>(digits[value & 15]) << 8);
    return pairs;
}

inline constexpr std::array<std::uint16_t, 256> hexDigitPairs = makeHexDigitPairs();

} // namespace detail

// #abc where that says the colour exactly (every channel two equal digits),
// else #aabbcc. Both HTML attributes and CSS read either. The six digits are
// three look-ups in a table of 512 bytes, which stays in the cache, put
// together in a word and stored at once: a photo writes one colour a cell.
// Returns the end; see shortColourOverhang.
[[gnu::always_inline]] inline char* putShortColour(char* out, Colour colour)
{
    const std::uint64_t digits = std::uint64_t{detail::hexDigitPairs[colour & 0xFFu]} |
                                 std::uint64_t{detail::hexDigitPairs[colour >> 8 & 0xFFu]} << 16 |
                                 std::uint64_t{detail::hexDigitPairs[colour >> 16 & 0xFFu]} << 32;
    *out++ = '#';
    // Each channel's high digit against its low one.
    if (((colour ^ colour >> 4) & 0x0F0F0Fu) == 0) {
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
