#include "engine/CompactTable.h"

#include <algorithm>
#include <atomic>

#include "engine/ColourBlocks.h"
#include "engine/CompactStyling.h"
#include "engine/CompactSurvey.h"
#include "engine/HtmlStream.h"
#include "engine/RowBands.h"
#include "engine/ShortColour.h"
#include "engine/TextBuilder.h"

namespace corvalen {

namespace {

using compact::ColourClasses;
using compact::Styling;
using compact::Survey;

void writeHead(const Raster& raster, const Survey& survey, const Styling& styling, int scale, bool darkGuard,
               HtmlStream& out)
{
    std::string head;
    if (!styling.rules.empty())
        head += "<style>" + styling.rules + "</style>";
    head += "<table role=presentation width=" + std::to_string(static_cast<long long>(raster.width()) * scale) +
            " cellspacing=0 cellpadding=0";
    if (!styling.rules.empty())
        head += " class=" + styling.tableClass;
    if (styling.ground)
        head += " bgcolor=" + shortColour(*styling.ground);
    head += darkGuard ? " style=\"table-layout:fixed;" + std::string(darkGuardDeclaration) + "\">" : " style=table-layout:fixed>";
    out.piece(head);
    out.endLine();

    // A single column takes the table's width without a <col>.
    if (survey.columns.count() < 2)
        return;
    for (const std::string& tag : compact::columnTags(survey.columns.sizes(scale)))
        out.piece(tag);
    out.endLine();
}

constexpr std::size_t longestRowStart = sizeof "<tr style=height:px>" - 1 + 20;

char* putRowStart(char* out, long long height, const Styling& styling)
{
    if (height == styling.rowHeight)
        return put(out, "<tr>");
    out = put(out, styling.rowHeight != 0 ? "<tr style=height:" : "<tr height=");
    out = putNumber(out, height);
    return styling.rowHeight != 0 ? put(out, "px>") : put(out, ">");
}

// Class names are shorter than a colour.
constexpr std::size_t longestCell =
    sizeof "<td colspan=1000 rowspan=65534 bgcolor=>" - 1 + longestShortColour + shortColourOverhang;

// What a cell's colour is written from, held apart from the styling so that
// it stays in registers across cells: a char written anywhere might change
// any memory, for all the compiler knows, which a field read again after
// every cell would pay for.
struct CellColours {
    explicit CellColours(const Styling& styling)
        : classOf(styling.classOf), hasGround(styling.ground.has_value()), ground(styling.ground.value_or(0))
    {
    }
    // Whether a cell of this colour shows what lies behind it: the table's
    // colour, or the page where the table has none.
    bool showsGround(Colour colour) const { return hasGround ? colour == ground : isTransparent(colour); }

    const ColourClasses& classOf;
    bool hasGround;
    Colour ground;
};

// One cell of a block, spanning the given grid columns and rows; returns the
// end. Inline: a photo writes a cell a pixel.
[[gnu::always_inline]] inline char* putCell(Colour colour, int columns, int rows, const CellColours& colours, char* out)
{
    out = put(out, "<td");
    if (columns > 1) {
        out = put(out, " colspan=");
        out = putNumber(out, columns);
    }
    if (rows > 1) {
        out = put(out, " rowspan=");
        out = putNumber(out, rows);
    }
    if (!isTransparent(colour) && !(colours.hasGround && colour == colours.ground)) {
        if (const std::string* named = colours.classOf.find(colour)) {
            out = put(out, " class=");
            out = put(out, *named);
        } else {
            out = put(out, " bgcolor=");
            out = putShortColour(out, colour);
        }
    }
    *out++ = '>';
    return out;
}

// What the rows of the table are written from.
struct TableRows {
    const Raster& raster;
    const RepeatedRows& repeated;
    const Survey& survey;
    const Styling& styling;
    std::vector<long long> rowHeights; // of every grid row
};

// What a photo's cell takes on average, and some over: the text of a band
// is held in one block.
constexpr std::size_t bytesPerCellOfAPhoto = 24;

// The text of the grid rows that start in the band's pixel rows.
struct RowsText : RowBand {
    TextBuilder text;
};

void writeRows(const TableRows& table, RowsText& rows)
{
    const Survey& survey = table.survey;
    const Styling& styling = table.styling;
    const CellColours colours(styling);
    const int width = table.raster.width();
    // In a photo every pixel column and row starts a grid line: a block's
    // spans are its size, without a look at the lines.
    const bool everyColumn = survey.columns.everyPosition();
    const bool everyRow = survey.rows.everyPosition();
    rows.text.clear();
    rows.text.reserve(std::min(pixelsOf(rows, table.raster), bandPixels) * bytesPerCellOfAPhoto);
    TextCursor text(rows.text);
    int rowTop = -1;
    bool rowHasCells = false;
    forEachColourBlockInRows(
        table.raster, table.repeated, wholeRaster(table.raster), rows.top, rows.bottom,
        [&](const ColourBlock& block) {
            if (block.top != rowTop) {
                char* out = text.room(2 + longestRowStart);
                if (rowTop >= 0)
                    out = put(out, "\r\n");
                const auto gridRow = static_cast<std::size_t>(survey.rows.linesWithin(0, block.top));
                text.endAt(putRowStart(out, table.rowHeights[gridRow], styling));
                rowTop = block.top;
                rowHasCells = false;
            }
            // The last cell of a row can go when it shows what lies behind it
            // and ends at the right edge (nothing starts right of it in any
            // row it spans).
            const bool omissible = block.left + block.width == width && colours.showsGround(block.colour);
            const int gridRows = everyRow ? block.height : survey.rows.linesWithin(block.top, block.top + block.height);
            int columns = everyColumn ? block.width : survey.columns.linesWithin(block.left, block.left + block.width);
            // HTML caps colspan: a wider block takes several cells.
            for (; columns > htmlMaxColspan; columns -= htmlMaxColspan) {
                text.endAt(putCell(block.colour, htmlMaxColspan, gridRows, colours, text.room(longestCell)));
                rowHasCells = true;
            }
            if (rowHasCells && omissible)
                return;
            text.endAt(putCell(block.colour, columns, gridRows, colours, text.room(longestCell)));
            rowHasCells = true;
        },
        htmlMaxRowspan);
    if (rowTop >= 0)
        text.endAt(put(text.room(2), "\r\n"));
    text.finish();
}

} // namespace

void writeCompactTable(const RowSource& source, const TableOptions& options, ByteSink& sink, const RowsEncoded& rowsEncoded)
{
    const Raster& raster = source.raster();
    RepeatedRows repeated(raster.height());
    // The survey waits for the rows it reads: the raster is final after it.
    Survey blocks = compact::survey(source, repeated, compact::coloursConsidered);
    compact::choosePixelColumnsWhereCheaper(raster, repeated, options.scale(), blocks);
    const Styling styling = compact::chooseStyling(blocks, options.scale());
    HtmlStream out(sink);
    writeHead(raster, blocks, styling, options.scale(), options.darkGuard(), out);

    // Bands of rows are written on the cores free, in order.
    const TableRows table{raster, repeated, blocks, styling, blocks.rows.sizes(options.scale())};
    // The sink is asked on this thread, which writes to it; the bands' plan,
    // on any thread, reads the answer.
    std::atomic<bool> sinkFull = false;
    acrossRowBands<RowsText>(
        raster.width(), raster.height(), [&](RowsText& band) { writeRows(table, band); },
        [&](RowsText& band) {
            out.passThrough(band.text.view());
            sinkFull = sink.full();
            if (rowsEncoded && band.bottom < raster.height())
                rowsEncoded(band.bottom);
        },
        [&] { return sinkFull.load(); });
    out.piece("</table>");
    out.endLine();
    out.flush();
    if (rowsEncoded && raster.height() > 0)
        rowsEncoded(raster.height());
}

} // namespace corvalen
