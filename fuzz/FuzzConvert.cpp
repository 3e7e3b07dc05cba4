// libFuzzer entry: the whole path, file bytes -> raster -> table text. The
// first byte picks the decoder (as the extension does for a user's file), the
// rest is the file. Both layouts must give whole ASCII lines that redraw the
// raster exactly (transparent pixels as the colour they keep in the classic
// layout, as cells without a colour in the exact one), and in a picture
// without transparency the exact layout must keep every row of the classic
// one where no span reaches a limit. The first byte's higher bits also pick a
// scale for the exact table, which must redraw the raster at that scale, and
// whether the file's last bytes become an alt text, which must wrap the
// classic table in one ASCII line that nothing in the text can end early.
#include <algorithm>
#include <string>

#include "engine/Conversion.h"
#include "engine/TableOptions.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/TableRedraw.h"
#include "input/BitmapDecoder.h"
#include "input/GifDecoder.h"
#include "input/IconDecoder.h"
#include "input/JpegDecoder.h"
#include "input/PngImage.h"
#include "picture/ByteSink.h"

namespace {

using corvalen::Raster;

// The table text grows by up to about 80 bytes a pixel; past this many pixels
// one run would spend its time and memory on text rather than on the decoders.
constexpr std::uint64_t maxConvertedPixels = 1u << 16;

Raster decodeAs(std::uint8_t selector, std::span<const std::uint8_t> file)
{
    switch (selector % 5) {
    case 0:
        return corvalen::decodeBitmap(file);
    case 1:
        return corvalen::decodeIcon(file);
    case 2:
        return corvalen::decodeGif(file);
    case 3:
        return corvalen::decodeJpeg(file);
    default:
        return corvalen::decodePng(file);
    }
}

// Selectors 0 to 4, those of the saved seeds, keep scale 1 and no alt text.
int scaleOf(std::uint8_t selector) { return 1 + selector / 5 % 16; }
bool wantsAlt(std::uint8_t selector) { return selector >= 80; }
constexpr std::size_t altBytes = 24;

std::string tableText(const Raster& raster, corvalen::TableLayout layout, int scale = 1, const std::string& alt = {})
{
    corvalen::StringSink sink;
    corvalen::writeTable(raster, corvalen::TableOptions::checked(layout, scale, alt), sink);
    return sink.text();
}

void checkScaled(const Raster& raster, int scale)
{
    const std::string scaled = tableText(raster, corvalen::TableLayout::exact, scale);
    corvalen::fuzz::checkTableText(scaled);
    const std::string fault = corvalen::fuzz::TableReader(scaled, scale).faultAgainst(raster, true);
    if (!fault.empty())
        corvalen::fuzz::fail("table text at a scale does not redraw the raster:", fault);
}

// One line opens the image block, its label free of anything that could end
// the attribute or the tag; the table follows unchanged, then the block's end.
void checkLabelled(const Raster& raster, const std::string& alt, const std::string& classic)
{
    const std::string labelled = tableText(raster, corvalen::TableLayout::classic, 1, alt);
    constexpr std::string_view open = "<div role=\"img\" aria-label=\"";
    const std::size_t lineEnd = labelled.find("\">\r\n");
    if (!labelled.starts_with(open) || lineEnd == std::string::npos)
        corvalen::fuzz::fail("alt text's block not opened on its first line");
    for (std::size_t i = open.size(); i < lineEnd; ++i) {
        const unsigned char c = static_cast<unsigned char>(labelled[i]);
        if (c < 0x20 || c > 0x7E || c == '<' || c == '>' || c == '"' || c == '\'')
            corvalen::fuzz::fail("alt text not escaped into printable ASCII");
    }
    if (labelled.substr(lineEnd + 4) != classic + "</div>\r\n")
        corvalen::fuzz::fail("alt text's block does not hold the table unchanged");
}

bool anyTransparent(const Raster& raster)
{
    for (int y = 0; y < raster.height(); ++y)
        for (const corvalen::Colour pixel : raster.row(y))
            if (corvalen::isTransparent(pixel))
                return true;
    return false;
}

void checkTables(const Raster& raster, std::uint8_t selector, const std::string& alt)
{
    const std::string classic = tableText(raster, corvalen::TableLayout::classic);
    const std::string exact = tableText(raster, corvalen::TableLayout::exact);
    for (const std::string* text : {&classic, &exact}) {
        corvalen::fuzz::checkTableText(*text);
        const std::string fault = corvalen::fuzz::TableReader(*text).faultAgainst(raster, text == &exact);
        if (!fault.empty())
            corvalen::fuzz::fail("table text does not redraw the raster:", fault);
    }
    // Below both limits the exact layout only adds its role, its fixed layout
    // and its column group line; transparent cells are the exact layout's own.
    if (raster.width() <= corvalen::htmlMaxColspan && raster.height() <= corvalen::htmlMaxRowspan &&
        !anyTransparent(raster)) {
        const std::size_t groupLine = exact.find("\r\n") + 2;
        const std::size_t groupEnd = exact.find("\r\n", groupLine) + 2;
        std::string head = exact.substr(0, groupLine);
        for (const std::string_view added : {corvalen::fuzz::presentationRole, corvalen::fuzz::fixedLayout}) {
            const std::size_t at = head.find(added);
            if (at == std::string::npos)
                corvalen::fuzz::fail("exact layout's table line without its role or fixed layout");
            head.erase(at, added.size());
        }
        if (head + exact.substr(groupEnd) != classic)
            corvalen::fuzz::fail("exact layout differs from the classic one by more than its column group");
    }
    if (scaleOf(selector) > 1)
        checkScaled(raster, scaleOf(selector));
    if (!alt.empty())
        checkLabelled(raster, alt, classic);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const std::size_t altLength = wantsAlt(selector) ? std::min(size - 1, altBytes) : 0;
    const std::string alt(reinterpret_cast<const char*>(data + size - altLength), altLength);
    corvalen::fuzz::decodeAndCheck(
        [selector, &alt](std::span<const std::uint8_t> file) {
            Raster raster = decodeAs(selector, file);
            const auto pixels = static_cast<std::uint64_t>(raster.width()) * static_cast<std::uint64_t>(raster.height());
            if (pixels <= maxConvertedPixels)
                checkTables(raster, selector, alt);
            return raster;
        },
        data + 1, size - 1);
    return 0;
}
