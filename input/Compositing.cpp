/*
 * Composites a colour onto a background, channel by channel, by alpha.
 */
#include "input/Compositing.h"

namespace corvalen {

namespace {

std::uint8_t blendChannel(unsigned channel, unsigned alpha, unsigned background)
{
    // The +127 rounds to nearest: channel 200, alpha 128 and background 0 give 25727 / 255 = 100.
    return static_cast<std::uint8_t>((channel * alpha + background * (255 - alpha) + 127) / 255);
}

} // namespace

Colour blendOver(Colour colour, unsigned alpha, Colour background)
{
    return rgb(blendChannel(colour & 0xFF, alpha, background & 0xFF),
               blendChannel(colour >> 8 & 0xFF, alpha, background >> 8 & 0xFF),
               blendChannel(colour >> 16 & 0xFF, alpha, background >> 16 & 0xFF));
}

} // namespace corvalen
