#include "engine/EmailTable.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "engine/ColourBlocks.h"
#include "engine/ColourNotation.h"
#include "engine/ColourTally.h"
#include "engine/GridLines.h"
#include "engine/HtmlStream.h"
#include "engine/TextBuilder.h"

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

// What every table of the picture is written from, and with: a tally and
// the blocks of a tile, kept from tile to tile so that their memory is reused.
struct EmailTables {
    const Raster& raster;
    const RepeatedRows& repeated;
    int scale;
    HtmlStream& out;
    ColourTally blocksOfColour;
    std::vector<ColourBlock> blocks; // of the tile: at most 63 x 1700, some 2 MB
};

constexpr std::size_t longestCell =
    sizeof "<td width= height= colspan= rowspan= bgcolor=\"#\"></td>" - 1 + 4 * 20 + colourNotationLength;

// One cell, written where the stream makes room for it; returns the end.
char* putCell(const ColourBlock& block, const GridLines& columns, const GridLines& rows, std::optional<Colour> ground,
              long long scale, char* out)
{
    out = putNumber(put(out, "<td width="), block.width * scale);
    out = putNumber(put(out, " height="), block.height * scale);
    const int columnSpan = columns.linesWithin(block.left, block.left + block.width);
    const int rowSpan = rows.linesWithin(block.top, block.top + block.height);
    if (columnSpan > 1)
        out = putNumber(put(out, " colspan="), columnSpan);
    if (rowSpan > 1)
        out = putNumber(put(out, " rowspan="), rowSpan);
    if (!isTransparent(block.colour) && block.colour != ground) {
        out = put(out, " bgcolor=\"#");
        writeColourNotation(block.colour, out);
        out = put(out + colourNotationLength, "\"");
    }
    return put(out, "></td>");
}

// One table for one part of the picture, its grid lines where blocks start.
void writeTile(EmailTables& tables, const Region& tile)
{
    if (tables.out.sinkFull())
        return;
    const Raster& raster = tables.raster;
    HtmlStream& out = tables.out;
    GridLines columns(tile.left, tile.right);
    GridLines rows(tile.top, tile.bottom);
    // The tile's blocks are found once, and written from the list.
    tables.blocks.clear();
    forEachColourBlock(raster, tables.repeated, tile, [&](const ColourBlock& block) {
        columns.mark(block.left);
        rows.mark(block.top);
        tables.blocksOfColour.add(block.colour);
        tables.blocks.push_back(block);
    });
    columns.seal();
    rows.seal();
    // Only the commonest colour matters here.
    const bool anyTransparent = tables.blocksOfColour.anyTransparent();
    const std::optional<Colour> ground = tableColour(tables.blocksOfColour.commonest(1), anyTransparent);

    const long long scale = tables.scale;
    out.piece(tableStart((tile.right - tile.left) * scale, (tile.bottom - tile.top) * scale, ground));
    out.endLine();
    writeColumns(columns.sizes(tables.scale), out);
    const std::vector<long long> rowHeights = rows.sizes(tables.scale);
    std::size_t gridRow = 0;
    int rowTop = -1;
    for (const ColourBlock& block : tables.blocks) {
        if (block.top != rowTop) {
            if (out.sinkFull())
                return;
            if (rowTop >= 0) {
                out.piece("</tr>");
                out.endLine();
            }
            out.piece("<tr height=" + decimal(rowHeights[gridRow++]) + ">");
            rowTop = block.top;
        }
        char* cell = out.pieceRoom(longestCell);
        out.endPiece(cell, putCell(block, columns, rows, ground, scale, cell));
    }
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
void writeSideBySide(EmailTables& tables, std::span<const Region> tiles)
{
    if (tiles.size() == 1) {
        writeTile(tables, tiles.front());
        return;
    }
    HtmlStream& out = tables.out;
    const long long scale = tables.scale;
    const std::size_t groupSize = (tiles.size() + emailMaxGridColumns - 1) / emailMaxGridColumns;
    const long long height = (tiles.front().bottom - tiles.front().top) * scale;
    std::vector<std::span<const Region>> groups;
    for (std::size_t first = 0; first < tiles.size(); first += groupSize)
        groups.push_back(tiles.subspan(first, std::min(groupSize, tiles.size() - first)));

    out.piece(tableStart((tiles.back().right - tiles.front().left) * scale, height));
    out.endLine();
    std::vector<long long> widths;
    for (const auto& group : groups)
        widths.push_back((group.back().right - group.front().left) * scale);
    writeColumns(widths, out);
    out.piece("<tr height=" + decimal(height) + ">");
    out.endLine();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        out.piece("<td width=" + decimal(widths[i]) + " height=" + decimal(height) + " valign=\"top\">");
        out.endLine();
        writeSideBySide(tables, groups[i]);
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
    EmailTables tables{raster, repeated, options.scale(), out, {}, {}};
    for (int top = 0; top < raster.height() && raster.width() > 0 && !out.sinkFull(); top += bandRows) {
        const int bottom = top + std::min(raster.height() - top, bandRows);
        writeSideBySide(tables, tilesOfBand(raster, repeated, top, bottom));
        if (rowsEncoded)
            rowsEncoded(bottom);
    }
    out.flush();
}

} // namespace corvalen
