#include "engine/EmailTable.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/ColourBlocks.h"
#include "engine/ColourNotation.h"
#include "engine/ColourTally.h"
#include "engine/GridLines.h"
#include "engine/HeldCores.h"
#include "engine/HtmlStream.h"
#include "engine/OrderedBatches.h"
#include "engine/RowBands.h"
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

// The picture every table is written from.
struct PictureRows {
    const Raster& raster;
    const RepeatedRows& repeated;
    int scale;
};

// A tile and what its table is written from, found on any thread: its
// blocks, grid lines and colour. With it, the text of the band's frame (the
// tables that hold its tiles side by side) before it and, when it ends the
// band, after it. Kept from tile to tile, so that its memory is reused.
struct TileBlocks {
    Region tile{};
    std::string before;
    std::string after;
    int bandBottom = -1; // of the band this tile ends, if it does
    ColourTally blocksOfColour;
    std::vector<ColourBlock> blocks; // at most 63 x 1700, some 2 MB
    GridLines columns{0, 0};
    GridLines rows{0, 0};
    std::optional<Colour> ground;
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

void findTileBlocks(const PictureRows& picture, TileBlocks& found)
{
    const Region& tile = found.tile;
    found.columns = GridLines(tile.left, tile.right);
    found.rows = GridLines(tile.top, tile.bottom);
    found.blocks.clear();
    forEachColourBlock(picture.raster, picture.repeated, tile, [&](const ColourBlock& block) {
        found.columns.mark(block.left);
        found.rows.mark(block.top);
        found.blocksOfColour.add(block.colour);
        found.blocks.push_back(block);
    });
    found.columns.seal();
    found.rows.seal();
    // Only the commonest colour matters here.
    const bool anyTransparent = found.blocksOfColour.anyTransparent();
    found.ground = tableColour(found.blocksOfColour.commonest(1), anyTransparent);
}

// One table for one part of the picture, its grid lines where blocks start.
void writeTile(const PictureRows& picture, const TileBlocks& found, HtmlStream& out)
{
    if (out.sinkFull())
        return;
    const Region& tile = found.tile;
    const GridLines& columns = found.columns;
    const GridLines& rows = found.rows;
    const std::optional<Colour> ground = found.ground;
    const long long scale = picture.scale;
    out.piece(tableStart((tile.right - tile.left) * scale, (tile.bottom - tile.top) * scale, ground));
    out.endLine();
    writeColumns(columns.sizes(picture.scale), out);
    const std::vector<long long> rowHeights = rows.sizes(picture.scale);
    std::size_t gridRow = 0;
    int rowTop = -1;
    for (const ColourBlock& block : found.blocks) {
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
using TileWriter = std::function<void(const Region&)>;

void writeSideBySide(HtmlStream& out, long long scale, std::span<const Region> tiles, const TileWriter& writeTile)
{
    if (tiles.size() == 1) {
        writeTile(tiles.front());
        return;
    }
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
        writeSideBySide(out, scale, groups[i], writeTile);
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

// The picture's tiles in order: each band is cut into tiles and framed when
// its first tile is asked for.
class TilePlan {
public:
    TilePlan(const PictureRows& picture, int bandRows) : picture_(picture), bandRows_(bandRows) {}

    // The next tile into batch; false when none is left.
    bool next(TileBlocks& batch)
    {
        if (nextTile_ == tiles_.size() && !startBand())
            return false;
        batch.tile = tiles_[nextTile_];
        const std::size_t from = nextTile_ == 0 ? 0 : tileAt_[nextTile_ - 1];
        batch.before.assign(frame_, from, tileAt_[nextTile_] - from);
        const bool endsBand = ++nextTile_ == tiles_.size();
        batch.after = endsBand ? frame_.substr(tileAt_.back()) : std::string();
        batch.bandBottom = endsBand ? bottom_ : -1;
        return true;
    }

private:
    bool startBand()
    {
        const Raster& raster = picture_.raster;
        if (bottom_ == raster.height() || raster.width() == 0)
            return false;
        const int top = bottom_;
        bottom_ = top + std::min(raster.height() - top, bandRows_);
        tiles_ = tilesOfBand(raster, picture_.repeated, top, bottom_);
        HtmlStream frame(emailMaxLineLength);
        tileAt_.clear();
        writeSideBySide(frame, picture_.scale, tiles_, [&](const Region&) { tileAt_.push_back(frame.text().size()); });
        frame_ = frame.text();
        nextTile_ = 0;
        return true;
    }

    const PictureRows& picture_;
    int bandRows_;
    int bottom_ = 0; // of the band being planned
    std::vector<Region> tiles_;
    std::string frame_;
    std::vector<std::size_t> tileAt_; // where in frame_ each tile goes
    std::size_t nextTile_ = 0;
};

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
    const PictureRows picture{raster, repeated, options.scale()};
    // Word's limit is on the height drawn: a band holds fewer picture rows when they are enlarged.
    TilePlan plan(picture, std::max(1, emailMaxTableRows / options.scale()));
    // The tiles' blocks are found on the free cores, a few tiles ahead; the
    // tables are written on this thread, in order, straight to the sink.
    const std::size_t pixels = static_cast<std::size_t>(raster.width()) * static_cast<std::size_t>(raster.height());
    const HeldCores held(pixels > bandPixels ? HeldCores::engineHelpers() : 0);
    std::atomic<bool> sinkFull = false; // asked on this thread, read where tiles are planned
    OrderedBatches<TileBlocks> tiles(
        2 * held.count() + 1, [&](TileBlocks& tile) { return !sinkFull.load() && plan.next(tile); },
        [&](TileBlocks& tile) { findTileBlocks(picture, tile); },
        [&](TileBlocks& tile) {
            out.passThrough(tile.before);
            writeTile(picture, tile, out);
            out.passThrough(tile.after);
            if (rowsEncoded && tile.bandBottom >= 0)
                rowsEncoded(tile.bandBottom);
            sinkFull = out.sinkFull();
        });
    tiles.run(held.count());
    out.flush();
}

} // namespace corvalen
