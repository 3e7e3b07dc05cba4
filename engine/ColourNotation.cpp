#include "ColourNotation.h"

#include <array>
#include <cstring>

namespace corvalen {

namespace {

// Two upper-case hex digits per byte value: one table lookup per channel.
constexpr std::array<char, 512> makeHexPairs()
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (int value = 0; value < 256; ++value) {
        pairs[static_cast<std::size_t>(value) * 2] = digits[value >> 4];
        pairs[static_cast<std::size_t>(value) * 2 + 1] = digits[value & 15];
    }
    return pairs;
}

constexpr std::array<char, 512> hexPairs = makeHexPairs();

void writeByte(unsigned value, char* out)
{
    std::memcpy(out, &hexPairs[(value & 0xFFu) * 2], 2);
}

} // namespace

void writeColourNotation(Colour colour, char* out)
{
    writeByte(colour, out);           // red
    writeByte(colour >> 8, out + 2);  // green
    writeByte(colour >> 16, out + 4); // blue
}

std::string colourNotation(Colour colour)
{
    std::string text(colourNotationLength, '0');
    writeColourNotation(colour, text.data());
    return text;
}

} // namespace corvalen
