/*
 * Composites a colour onto white, one channel at a time.
 */
#include "OverWhite.h"

namespace corvalen {

namespace {

std::uint8_t blendChannelOverWhite(unsigned channel, unsigned alpha)
{
    // Adding 127 rounds to nearest: channel 0 at alpha 128 gives (32385 + 127) / 255 = 127.
    return static_cast<std::uint8_t>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

} // namespace

Colour blendOverWhite(Colour colour, unsigned alpha)
{
    return rgb(blendChannelOverWhite(colour & 0xFF, alpha), blendChannelOverWhite(colour >> 8 & 0xFF, alpha),
               blendChannelOverWhite(colour >> 16 & 0xFF, alpha));
}

} // namespace corvalen
