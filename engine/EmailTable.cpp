#include "engine/EmailTable.h"

#include <algorithm>
#include <atomic>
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

// One cell, spanning the given grid columns and rows, written where the
// stream makes room for it; returns the end.
char* putCell(const ColourBlock& block, int columnSpan, int rowSpan, std::optional<Colour> ground, long long scale,
              char* out)
{
    out = putNumber(put(out, "<td width="), block.width * scale);
    out = putNumber(put(out, " height="), block.height * scale);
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
    // In a photo every pixel column and row of a tile starts a grid line: a
    // block's spans are its size, without a look at the lines.
    const bool everyColumn = columns.everyPosition();
    const bool everyRow = rows.everyPosition();
    std::size_t gridRow = 0;
    const auto blocks = found.blocks.begin();
    for (std::size_t first = 0, end = 0; first < found.blocks.size(); first = end) {
        if (out.sinkFull())
            return;
        out.piece("<tr height=" + decimal(rowHeights[gridRow++]) + ">");
        HtmlStream::Pieces cells(out);
        for (end = first; end < found.blocks.size() && blocks[end].top == blocks[first].top; ++end) {
            const ColourBlock& block = blocks[end];
            const int columnSpan = everyColumn ? block.width : columns.linesWithin(block.left, block.left + block.width);
            const int rowSpan = everyRow ? block.height : rows.linesWithin(block.top, block.top + block.height);
            char* cell = cells.pieceRoom(longestCell);
            cells.endPiece(cell, putCell(block, columnSpan, rowSpan, ground, scale, cell));
        }
        cells.finish();
        out.piece("</tr>");
        out.endLine();
    }
    out.piece("</table>");
    out.endLine();
}

// The frame of a band's tiles: the tiles left to right in one row of a
// table whose cells each hold a tile, or a group of tiles framed the same way
// when there are more tiles than a table may have columns. Written a tile at
// a time, so that only the frame's nesting is held, not its text.
class BandFrame {
public:
    BandFrame(std::span<const Region> tiles, long long scale) : scale_(scale) { levels_.push_back({tiles}); }

    // Writes the frame up to the next tile and returns the tile; at the end,
    // writes the rest of the frame and returns none.
    std::optional<Region> next(HtmlStream& out)
    {
        while (!levels_.empty()) {
            Level& level = levels_.back();
            if (level.tiles.size() == 1) {
                const Region tile = level.tiles.front();
                levels_.pop_back();
                return tile;
            }
            if (!level.opened)
                open(level, out);
            else
                lineOf("</td>", out);
            if (level.nextGroup == groupCount(level)) {
                lineOf("</tr>", out);
                lineOf("</table>", out);
                levels_.pop_back();
                continue;
            }
            const std::span<const Region> group = groupOf(level, level.nextGroup++);
            lineOf("<td width=" + decimal(widthOf(group)) + " height=" + decimal(heightOf(group)) + " valign=\"top\">",
                   out);
            levels_.push_back({group});
        }
        return std::nullopt;
    }

private:
    struct Level {
        std::span<const Region> tiles;
        bool opened = false;
        std::size_t nextGroup = 0;
    };

    static std::size_t groupSize(const Level& level)
    {
        return (level.tiles.size() + emailMaxGridColumns - 1) / emailMaxGridColumns;
    }
    static std::size_t groupCount(const Level& level)
    {
        return (level.tiles.size() + groupSize(level) - 1) / groupSize(level);
    }
    static std::span<const Region> groupOf(const Level& level, std::size_t group)
    {
        const std::size_t first = group * groupSize(level);
        return level.tiles.subspan(first, std::min(groupSize(level), level.tiles.size() - first));
    }
    long long widthOf(std::span<const Region> tiles) const
    {
        return (tiles.back().right - tiles.front().left) * scale_;
    }
    long long heightOf(std::span<const Region> tiles) const
    {
        return (tiles.front().bottom - tiles.front().top) * scale_;
    }

    void open(Level& level, HtmlStream& out) const
    {
        lineOf(tableStart(widthOf(level.tiles), heightOf(level.tiles)), out);
        std::vector<long long> widths;
        for (std::size_t group = 0; group < groupCount(level); ++group)
            widths.push_back(widthOf(groupOf(level, group)));
        writeColumns(widths, out);
        lineOf("<tr height=" + decimal(heightOf(level.tiles)) + ">", out);
        level.opened = true;
    }

    // A piece on a line of its own.
    static void lineOf(std::string_view piece, HtmlStream& out)
    {
        out.piece(piece);
        out.endLine();
    }

    long long scale_;
    std::vector<Level> levels_; // the outermost first; a few deep at most
};

// Where runs start in each band of bandRows pixel rows, from the top: a
// grid column starts there in the band's tiles. Found for every band at
// once, rows on the free cores, before any tile is planned.
std::vector<GridLines> runStartsOfBands(const Raster& raster, const RepeatedRows& repeated, int bandRows)
{
    const int width = raster.width();
    const auto bands = static_cast<std::size_t>((raster.height() + bandRows - 1) / bandRows);
    std::vector<GridLines> starts(bands, GridLines(0, width));
    acrossRowBands<RowBand>(
        width, raster.height(),
        [&](RowBand& rows) {
            for (int y = rows.top; y < rows.bottom; ++y) {
                if (y % bandRows != 0 && repeated.repeatsAbove(y))
                    continue;
                GridLines::SharedMarks band(starts[static_cast<std::size_t>(y / bandRows)]);
                const Colour* row = raster.row(y).data();
                for (int x = 1; x < width; ++x)
                    if (row[x] != row[x - 1])
                        band.mark(x);
            }
        },
        [](RowBand&) {});
    for (GridLines& band : starts)
        band.seal();
    return starts;
}

// Cuts a band into tiles of at most emailMaxGridColumns grid columns. A grid
// column starts wherever a run starts in any row of the band, and at the
// left side of a tile; tiles end just before the run start that would be one
// too many.
std::vector<Region> tilesOfBand(const GridLines& runStarts, int width, int top, int bottom)
{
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

// The picture's tiles in order, band by band, each with its frame's text
// before it and, when it ends its band, after it.
class TilePlan {
public:
    TilePlan(const PictureRows& picture, int bandRows)
        : picture_(picture), bandRows_(bandRows), runStarts_(runStartsOfBands(picture.raster, picture.repeated, bandRows))
    {
    }

    // The next tile into batch; false when none is left.
    bool next(TileBlocks& batch)
    {
        if (tilesLeft_ == 0 && !startBand())
            return false;
        frameText_.clear();
        batch.tile = *frame_->next(frameText_);
        batch.before = frameText_.text();
        frameText_.clear();
        const bool endsBand = --tilesLeft_ == 0;
        if (endsBand)
            frame_->next(frameText_);
        batch.after = frameText_.text();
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
        tiles_ = tilesOfBand(runStarts_[static_cast<std::size_t>(top / bandRows_)], raster.width(), top, bottom_);
        frame_.emplace(tiles_, picture_.scale);
        tilesLeft_ = tiles_.size();
        return true;
    }

    const PictureRows& picture_;
    int bandRows_;
    std::vector<GridLines> runStarts_; // of every band
    int bottom_ = 0; // of the band being planned
    std::vector<Region> tiles_;
    std::optional<BandFrame> frame_;
    std::size_t tilesLeft_ = 0;
    HtmlStream frameText_{emailMaxLineLength};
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
