// libFuzzer entry: the whole path, file bytes -> raster -> table text. The
// first byte picks the decoder (as the extension does for a user's file), the
// rest is the file. Every layout must give text that the table reader draws
// back into the raster exactly (transparent pixels as the colour they keep in
// the classic layout, as the page showing through in the others), the classic
// and exact ones whole ASCII lines with one cell in every grid slot; in a
// picture without transparency the exact layout must keep every row of the
// classic one where no span reaches a limit. The first byte's higher bits also
// pick a scale, at which the exact, compact and email tables must draw the
// raster enlarged, and whether the file's last bytes become an alt text,
// which must wrap the classic table in one ASCII line that nothing in the
// text can end early.
#include <algorithm>
#include <string>

#include "engine/Conversion.h"
#include "engine/TableOptions.h"
#include "fuzz/FuzzChecks.h"
#include "input/PictureFormats.h"
#include "picture/ByteSink.h"
#include "tests/reader/TableReader.h"

namespace {

using corvalen::Raster;
using corvalen::TableLayout;

// The exact layout's table line asks browsers for widths from its columns,
// keeps its colours in a reader's dark mode, and tells screen readers that
// its cells are no data.
constexpr std::string_view fixedLayout = " style=\"table-layout:fixed;color-scheme:only light\"";
constexpr std::string_view presentationRole = " role=\"presentation\"";

// The table text grows by up to about 80 bytes a pixel; past this many pixels
// one run would spend its time and memory on text rather than on the decoders.
constexpr std::uint64_t maxConvertedPixels = 1u << 16;

// The saved seeds were made with this order of selectors.
Raster decodeAs(std::uint8_t selector, std::span<const std::uint8_t> file)
{
    using corvalen::PictureKind;
    constexpr PictureKind kinds[] = {PictureKind::bitmap, PictureKind::icon, PictureKind::gif, PictureKind::jpeg,
                                     PictureKind::png};
    return corvalen::decodePicture(kinds[selector % 5], file);
}

// Selectors 0 to 4, those of the saved seeds, keep scale 1 and no alt text.
int scaleOf(std::uint8_t selector) { return 1 + selector / 5 % 16; }
bool wantsAlt(std::uint8_t selector) { return selector >= 80; }
constexpr std::size_t altBytes = 24;

std::string tableText(const Raster& raster, TableLayout layout, int scale = 1, const std::string& alt = {})
{
    corvalen::StringSink sink;
    corvalen::writeTable(raster, corvalen::TableOptions::checked(layout, scale, alt), sink);
    return sink.text();
}

// The text drawn back by the table reader gives the raster, each pixel a
// scale x scale square of the table.
void checkRedraw(const std::string& text, const Raster& raster, TableLayout layout, int scale)
{
    const corvalen::test::ReadTable read = corvalen::test::readTable(text, raster.width(), raster.height(), scale);
    if (!read.fault.empty())
        corvalen::fuzz::fail("table text not read back:", read.fault);
    if (read.cellsOverlapping != 0)
        corvalen::fuzz::fail("cells overlap in the table text");
    // An empty raster may still give a table of one side.
    const bool empty = raster.width() == 0 || raster.height() == 0;
    if (!empty && (read.width != static_cast<long long>(raster.width()) * scale ||
                   read.height != static_cast<long long>(raster.height()) * scale))
        corvalen::fuzz::fail("tables not the size of the raster");
    const bool slotBySlot = layout == TableLayout::classic || layout == TableLayout::exact;
    if (slotBySlot && std::find(read.covered.begin(), read.covered.end(), false) != read.covered.end())
        corvalen::fuzz::fail("grid slot without a cell");
    const Raster expected = corvalen::test::asReadBack(raster, layout != TableLayout::classic);
    for (int y = 0; y < raster.height(); ++y)
        if (!std::ranges::equal(read.picture.row(y), expected.row(y)))
            corvalen::fuzz::fail("table text does not redraw the raster in row", std::to_string(y));
}

// One line opens the image block, its label free of anything that could end
// the attribute or the tag; the table follows unchanged, then the block's end.
void checkLabelled(const Raster& raster, const std::string& alt, const std::string& classic)
{
    const std::string labelled = tableText(raster, TableLayout::classic, 1, alt);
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
    const std::string classic = tableText(raster, TableLayout::classic);
    const std::string exact = tableText(raster, TableLayout::exact);
    for (const std::string* text : {&classic, &exact})
        corvalen::fuzz::checkTableText(*text);
    checkRedraw(classic, raster, TableLayout::classic, 1);
    checkRedraw(exact, raster, TableLayout::exact, 1);
    for (const TableLayout layout : {TableLayout::compact, TableLayout::email})
        checkRedraw(tableText(raster, layout), raster, layout, 1);
    // Below both limits the exact layout only adds its role, its fixed layout
    // with the dark-mode guard, and its column group line; transparent cells are the exact layout's own.
    if (raster.width() <= corvalen::htmlMaxColspan && raster.height() <= corvalen::htmlMaxRowspan &&
        !anyTransparent(raster)) {
        const std::size_t groupLine = exact.find("\r\n") + 2;
        const std::size_t groupEnd = exact.find("\r\n", groupLine) + 2;
        std::string head = exact.substr(0, groupLine);
        for (const std::string_view added : {presentationRole, fixedLayout}) {
            const std::size_t at = head.find(added);
            if (at == std::string::npos)
                corvalen::fuzz::fail("exact layout's table line without its role, fixed layout or guard");
            head.erase(at, added.size());
        }
        if (head + exact.substr(groupEnd) != classic)
            corvalen::fuzz::fail("exact layout differs from the classic one by more than its column group");
    }
    if (const int scale = scaleOf(selector); scale > 1)
        for (const TableLayout layout : {TableLayout::exact, TableLayout::compact, TableLayout::email})
            checkRedraw(tableText(raster, layout, scale), raster, layout, scale);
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
