#include "engine/EmailTable.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/ColourBlocks.h"
#include "engine/ColourNotation.h"
#include "engine/ColourTally.h"
#include "engine/GridLines.h"
#include "engine/HtmlStream.h"

namespace corvalen {

namespace {

// Numbers go unquoted, as HTML allows: that saves a sixth of every cell.
std::string decimal(long long number) { return std::to_string(number); }

std::string colourAttribute(Colour colour)
{
    char digits[colourNotationLength];
    writeColourNotation(colour, digits);
    return " bgcolor=\"#" + std::string(digits, colourNotationLength) + "\"";
}

// Word grows an empty cell to a line of text unless font size and line
// height are 0 and the line height is taken as given. A table with a colour
// of its own shows it through the cells that have none.
std::string tableStart(long long width, long long height, std::optional<Colour> ground = std::nullopt)
{
    return "<table role=\"presentation\" width=" + decimal(width) + " height=" + decimal(height) +
           " cellspacing=\"0\" cellpadding=\"0\" border=\"0\"" + (ground ? colourAttribute(*ground) : std::string()) +
           " style=\"table-layout:fixed;font-size:0;line-height:0;mso-line-height-rule:exactly\">";
}

void writeColumns(const std::vector<long long>& widths, HtmlStream& out)
{
    for (const long long width : widths)
        out.piece("<col width=" + decimal(width) + ">");
    out.endLine();
}

// One cell into text, which is reused from cell to cell.
void writeCell(const ColourBlock& block, const GridLines& columns, const GridLines& rows, std::optional<Colour> ground,
               long long scale, std::string& text)
{
    const auto attribute = [&](const char* name, long long value) {
        text += name;
        appendNumber(text, value);
    };
    text = "<td";
    attribute(" width=", block.width * scale);
    attribute(" height=", block.height * scale);
    const int columnSpan = columns.linesWithin(block.left, block.left + block.width);
    const int rowSpan = rows.linesWithin(block.top, block.top + block.height);
    if (columnSpan > 1)
        attribute(" colspan=", columnSpan);
    if (rowSpan > 1)
        attribute(" rowspan=", rowSpan);
    if (!isTransparent(block.colour) && block.colour != ground) {
        char digits[colourNotationLength];
        writeColourNotation(block.colour, digits);
        text += " bgcolor=\"#";
        text.append(digits, colourNotationLength);
        text += '"';
    }
    text += "></td>";
}

// One table for one part of the picture, its grid lines where blocks start.
void writeTile(const Raster& raster, const RepeatedRows& repeated, const Region& tile, int scale, HtmlStream& out)
{
    GridLines columns(tile.left, tile.right);
    GridLines rows(tile.top, tile.bottom);
    ColourTally blocksOfColour;
    forEachColourBlock(raster, repeated, tile, [&](const ColourBlock& block) {
        columns.mark(block.left);
        rows.mark(block.top);
        blocksOfColour.add(block.colour);
    });
    columns.seal();
    rows.seal();
    // Only the commonest colour matters here.
    const std::optional<Colour> ground =
        tableColour(blocksOfColour.counted(std::numeric_limits<std::uint32_t>::max()), blocksOfColour.anyTransparent());

    out.piece(tableStart(static_cast<long long>(tile.right - tile.left) * scale,
                         static_cast<long long>(tile.bottom - tile.top) * scale, ground));
    out.endLine();
    writeColumns(columns.sizes(scale), out);
    const std::vector<long long> rowHeights = rows.sizes(scale);
    std::size_t gridRow = 0;
    int rowTop = -1;
    std::string cell;
    forEachColourBlock(raster, repeated, tile, [&](const ColourBlock& block) {
        if (block.top != rowTop) {
            if (rowTop >= 0) {
                out.piece("</tr>");
                out.endLine();
            }
            out.piece("<tr height=" + decimal(rowHeights[gridRow++]) + ">");
            rowTop = block.top;
        }
        writeCell(block, columns, rows, ground, scale, cell);
        out.piece(cell);
    });
    if (rowTop >= 0) {
        out.piece("</tr>");
        out.endLine();
    }
    out.piece("</table>");
    out.endLine();
}

// Tiles of one band, left to right, in one row of a table whose cells each
// hold a tile, or a group of tiles laid out the same way when there are
// more tiles than a table may have columns.
void writeSideBySide(const Raster& raster, const RepeatedRows& repeated, std::span<const Region> tiles, int scale,
                     HtmlStream& out)
{
    if (tiles.size() == 1) {
        writeTile(raster, repeated, tiles.front(), scale, out);
        return;
    }
    const std::size_t groupSize = (tiles.size() + emailMaxGridColumns - 1) / emailMaxGridColumns;
    const long long height = static_cast<long long>(tiles.front().bottom - tiles.front().top) * scale;
    std::vector<std::span<const Region>> groups;
    for (std::size_t first = 0; first < tiles.size(); first += groupSize)
        groups.push_back(tiles.subspan(first, std::min(groupSize, tiles.size() - first)));

    out.piece(tableStart(static_cast<long long>(tiles.back().right - tiles.front().left) * scale, height));
    out.endLine();
    std::vector<long long> widths;
    for (const auto& group : groups)
        widths.push_back(static_cast<long long>(group.back().right - group.front().left) * scale);
    writeColumns(widths, out);
    out.piece("<tr height=" + decimal(height) + ">");
    out.endLine();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        out.piece("<td width=" + decimal(widths[i]) + " height=" + decimal(height) + " valign=\"top\">");
        out.endLine();
        writeSideBySide(raster, repeated, groups[i], scale, out);
        out.piece("</td>");
        out.endLine();
    }
    out.piece("</tr>");
    out.endLine();
    out.piece("</table>");
    out.endLine();
}

// Cuts a band into tiles of at most emailMaxGridColumns grid columns. A grid
// column starts wherever a run starts in any row of the band, and at the
// left side of a tile; tiles end just before the run start that would be one
// too many.
std::vector<Region> tilesOfBand(const Raster& raster, const RepeatedRows& repeated, int top, int bottom)
{
    const int width = raster.width();
    GridLines runStarts(0, width);
    for (int y = top; y < bottom; ++y) {
        const Colour* row = raster.row(y).data();
        if (y > top && repeated.repeatsAbove(y))
            continue;
        for (int x = 1; x < width; ++x)
            if (row[x] != row[x - 1])
                runStarts.mark(x);
    }
    std::vector<Region> tiles;
    int left = 0;
    int gridColumns = 1;
    int x = 0;
    for (const long long runs : runStarts.sizes()) {
        x += static_cast<int>(runs);
        if (x == width)
            break;
        if (gridColumns == emailMaxGridColumns) {
            tiles.push_back({left, top, x, bottom});
            left = x;
            gridColumns = 0;
        }
        ++gridColumns;
    }
    tiles.push_back({left, top, width, bottom});
    return tiles;
}

} // namespace

void writeEmailTable(const Raster& raster, const TableOptions& options, ByteSink& sink, const RowsEncoded& rowsEncoded)
{
    HtmlStream out(sink, emailMaxLineLength);
    const RepeatedRows repeated(raster);
    const long long scale = options.scale();
    if (raster.empty()) {
        out.piece(tableStart(raster.width() * scale, raster.height() * scale) + "</table>");
        out.endLine();
    }
    // Word's limit is on the height drawn: a band holds fewer picture rows when they are enlarged.
    const int bandRows = std::max(1, emailMaxTableRows / options.scale());
    for (int top = 0; top < raster.height() && raster.width() > 0; top += bandRows) {
        const int bottom = top + std::min(raster.height() - top, bandRows);
        writeSideBySide(raster, repeated, tilesOfBand(raster, repeated, top, bottom), options.scale(), out);
        if (rowsEncoded)
            rowsEncoded(bottom);
    }
    out.flush();
}

} // namespace corvalen
