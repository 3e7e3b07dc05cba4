#pragma once

// What every fuzz target checks after a decoder has run. A failed check
// prints what was wrong and aborts, so libFuzzer saves the input as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "common/Error.h"
#include "input/DecoderRefusal.h"
#include "input/PixelLimit.h"
#include "picture/Raster.h"

namespace corvalen::fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view detail = {})
{
    std::fprintf(stderr, "fuzz check failed: %s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void checkRefusal(const Error& error)
{
    if (!isDecoderRefusal(error))
        fail("unexpected refusal:", error.what());
}

// Within the pixel limit, and every pixel a real colour (zero top byte), so
// that equal-looking pixels compare equal in the engine, or a transparent
// one in a raster that knows it may hold some.
inline void checkRaster(const Raster& raster)
{
    if (raster.width() < 0 || raster.height() < 0)
        fail("negative raster side");
    const auto pixels = static_cast<std::uint64_t>(raster.width()) * static_cast<std::uint64_t>(raster.height());
    if (pixels > maxPicturePixels)
        fail("raster over the pixel limit");
    for (int y = 0; y < raster.height(); ++y)
        for (Colour colour : raster.row(y)) {
            if (isTransparent(colour) && !raster.mayHoldTransparency())
                fail("transparent pixel in a raster that does not know it holds one");
            if (colour >> 24 != 0 && !isTransparent(colour))
                fail("pixel with a top byte other than zero or the transparency flag");
        }
}

// Table text: whole lines, each ended by CR LF, in ASCII, opened by the table
// line (the exact layout's marked as presentation) and closed by "</table>".
inline void checkTableText(std::string_view text)
{
    const bool opened = text.starts_with("<table width=\"") || text.starts_with("<table role=\"presentation\" width=\"");
    if (!opened || !text.ends_with("\r\n</table>\r\n"))
        fail("table text not opened by its table line or not closed by </table> and CR LF");
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c > 0x7F)
            fail("table text not ASCII");
        if ((c == '\r') != (i + 1 < text.size() && text[i + 1] == '\n'))
            fail("line break other than CR LF in the table text");
        if (c == '\n' && text[i - 1] != '\r')
            fail("lone LF in the table text");
    }
}

// Runs a decoder over the bytes. corvalen::Error is the expected refusal;
// any other exception escapes, and libFuzzer reports it as a crash.
template <class Decode>
inline void decodeAndCheck(Decode decode, const std::uint8_t* data, std::size_t size)
{
    try {
        checkRaster(decode(std::span<const std::uint8_t>(data, size)));
    } catch (const Error& error) {
        checkRefusal(error);
    }
}

} // namespace corvalen::fuzz
