#include "engine/RowEncoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/ColourNotation.h"

namespace corvalen {

namespace {

constexpr std::string_view rowOpen = "<tr>";
constexpr std::string_view rowClose = "</tr>";
constexpr std::string_view cellOpen = "<td ";
constexpr std::string_view rowspanOpen = "rowspan=\"";
constexpr std::string_view colspanOpen = "colspan=\"";
constexpr std::string_view spanClose = "\" ";
constexpr std::string_view colourOpen = "bgcolor=\"#";
constexpr std::string_view cellClose = "\"></td>";
constexpr std::string_view transparentCellClose = "</td>";

// A one-pixel cell with a rowspan of ten digits; a wider cell covers at least
// two pixels and takes less than twice this.
constexpr std::size_t maxBytesPerPixel = cellOpen.size() + rowspanOpen.size() + 10 + spanClose.size() +
    colourOpen.size() + colourNotationLength + cellClose.size();

// Pieces a streamed row is written in.
constexpr std::size_t streamPieceBytes = 1 << 20;

} // namespace

std::string tableHeadLine(long long width, long long height, bool fixedLayout, bool presentation, bool darkGuard)
{
    std::string style;
    if (fixedLayout)
        style = "table-layout:fixed";
    if (darkGuard)
        style += (style.empty() ? "" : ";") + std::string(darkGuardDeclaration);
    return std::string(presentation ? "<table role=\"presentation\" width=\"" : "<table width=\"") + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"" + (style.empty() ? ">" : " style=\"" + style + "\">");
}

std::string tableFootLine()
{
    return "</table>";
}

RowCells::RowCells(std::span<const Colour> row, std::size_t rowspan, bool exactColumns)
    : pixel_(row.data()), end_(row.data() + row.size()), runEnd_(pixel_),
      maxSpan_(exactColumns ? static_cast<std::size_t>(htmlMaxColspan) : row.size())
{
    std::memset(opening_, 0, sizeof opening_);
    char* end = put(opening_, cellOpen);
    if (rowspan > 1)
        end = put(putNumber(put(end, rowspanOpen), rowspan), spanClose);
    openingLength_ = static_cast<std::size_t>(end - opening_);
}

[[gnu::always_inline]] inline char* RowCells::writeCell(char* out, std::size_t span, Colour colour) const
{
    // The opening is copied whole and only its own length kept: one fixed-size copy.
    std::memcpy(out, opening_, sizeof opening_);
    out += openingLength_;
    if (span > 1)
        out = put(putNumber(put(out, colspanOpen), span), spanClose);
    if (isTransparent(colour)) {
        // No colour: the page shows through. The space that would have
        // led to bgcolor closes the tag instead.
        out[-1] = '>';
        return put(out, transparentCellClose);
    }
    out = put(out, colourOpen);
    writeColourNotation(colour, out);
    return put(out + colourNotationLength, cellClose);
}

char* RowCells::write(char* out, const char* limit)
{
    while (pixel_ != end_ && static_cast<std::size_t>(limit - out) >= maxCellLength) {
        const Colour colour = *pixel_;
        // A run cut at the colspan limit goes on from where the last cell ended.
        if (runEnd_ <= pixel_) {
            runEnd_ = pixel_ + 1;
            while (runEnd_ != end_ && *runEnd_ == colour)
                ++runEnd_;
        }
        const std::size_t span = std::min(static_cast<std::size_t>(runEnd_ - pixel_), maxSpan_);
        out = writeCell(out, span, colour);
        pixel_ += span;
    }
    return out;
}

std::size_t maxRowLineLength(std::size_t width)
{
    return rowOpen.size() + width * maxBytesPerPixel + RowCells::maxCellLength + rowClose.size();
}

char* writeRowLine(std::span<const Colour> row, std::size_t rowspan, bool exactColumns, char* out)
{
    RowCells cells(row, rowspan, exactColumns);
    out = put(out, rowOpen);
    out = cells.write(out, out + row.size() * maxBytesPerPixel + RowCells::maxCellLength);
    return put(out, rowClose);
}

void streamRowLine(std::span<const Colour> row, std::size_t rowspan, bool exactColumns, ByteSink& sink)
{
    const std::unique_ptr<char[]> piece(new char[streamPieceBytes]); // uninitialised: written before read
    const char* const limit = piece.get() + streamPieceBytes;
    RowCells cells(row, rowspan, exactColumns);
    sink.write(rowOpen);
    while (!cells.done()) {
        const char* end = cells.write(piece.get(), limit);
        sink.write({piece.get(), static_cast<std::size_t>(end - piece.get())});
    }
    sink.write(rowClose);
}

void writeRepeated(std::string_view text, std::size_t count, ByteSink& sink)
{
    constexpr std::size_t bufferBytes = 1 << 16;
    std::string buffer;
    const std::size_t perBuffer = std::max<std::size_t>(1, bufferBytes / std::max<std::size_t>(1, text.size()));
    for (std::size_t i = 0; i < std::min(count, perBuffer); ++i)
        buffer += text;
    for (std::size_t left = count; left > 0;) {
        const std::size_t now = std::min(left, perBuffer);
        sink.write(std::string_view(buffer).substr(0, now * text.size()));
        left -= now;
    }
}

void writeColumnGroup(int width, int scale, ByteSink& sink)
{
    sink.write("<colgroup>");
    writeRepeated("<col width=\"" + std::to_string(scale) + "\">", static_cast<std::size_t>(width), sink);
    sink.write("</colgroup>");
}

} // namespace corvalen
