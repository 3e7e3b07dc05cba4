#include "engine/EmailTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>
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
#include "engine/TableOptions.h"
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
// of its own shows it through the cells that have none. The guard against a
// reader's dark mode is inherited: only the outermost tables carry it.
std::string tableStart(long long width, long long height, std::optional<Colour> ground, bool darkGuard)
{
    return "<table role=\"presentation\" width=" + decimal(width) + " height=" + decimal(height) +
           " cellspacing=\"0\" cellpadding=\"0\" border=\"0\"" + (ground ? colourAttribute(*ground) : std::string()) +
           " style=\"table-layout:fixed;font-size:0;line-height:0;mso-line-height-rule:exactly" +
           (darkGuard ? ";" + std::string(darkGuardDeclaration) : std::string()) + "\">";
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
    bool darkGuard;
};

// A tile and what its table is written from, found on any thread: its grid
// lines and colour, and its blocks' colours to tally that colour. With it, the text of the band's frame (the
// tables that hold its tiles side by side) before it and, when it ends the
// band, after it. Kept from tile to tile, so that its memory is reused.
struct TileSurvey {
    Region tile{};
    std::string before;
    std::string after;
    int bandBottom = -1; // of the band this tile ends, if it does
    bool outermost = false; // its band is this one tile, without a frame
    ColourTally blocksOfColour;
    std::vector<Colour> colours; // of the blocks, as the scan lists them
    GridLines columns{0, 0};
    GridLines rows{0, 0};
    std::optional<Colour> ground;
};

constexpr std::size_t longestRowStart = sizeof "<tr height=>" - 1 + 20;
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

// The cell of a block of one pixel, which spans one grid column and row:
// its text up to its colour is the same in every such cell of a table (a
// photo's cells are nearly all such), worked out once and copied whole.
class PixelCell {
public:
    PixelCell(long long scale, std::optional<Colour> ground) : ground_(ground)
    {
        char* end = putNumber(put(putNumber(put(start_, "<td width="), scale), " height="), scale);
        plainLength_ = static_cast<std::size_t>(end - start_);
        colouredLength_ = static_cast<std::size_t>(put(end, " bgcolor=\"#") - start_);
    }

    // Bytes a write stores from its start, whatever the cell's length.
    static constexpr std::size_t stored = 48;

    // Writes the cell where out has room for longestCell bytes; returns the end.
    char* write(Colour colour, char* out) const
    {
        std::memcpy(out, start_, sizeof start_);
        if (isTransparent(colour) || colour == ground_)
            return put(out + plainLength_, "></td>");
        out += colouredLength_;
        writeColourNotation(colour, out);
        return put(out + colourNotationLength, "\"></td>");
    }

private:
    static_assert(maxTableScale < 100, "a size of two digits at most");
    char start_[stored]{};
    std::size_t plainLength_;
    std::size_t colouredLength_;
    std::optional<Colour> ground_;
};

static_assert(longestCell >= PixelCell::stored, "a pixel's cell is copied whole");

// Scans the tile for its grid lines and lists its blocks' colours while
// they have room; returns how many blocks it holds. The list's place and
// count, and the words of marks being gathered, are kept in registers
// through the scan (a photo's tile has a block a pixel).
std::size_t scanTile(const PictureRows& picture, TileSurvey& found)
{
    Colour* const listed = found.colours.data();
    const std::size_t room = found.colours.size();
    std::size_t count = 0;
    GridLines::LocalMarks columns(found.columns);
    GridLines::LocalMarks rows(found.rows);
    forEachColourBlock(picture.raster, picture.repeated, found.tile, [&](const ColourBlock& block) {
        columns.mark(block.left);
        rows.mark(block.top);
        if (count < room)
            listed[count] = block.colour;
        ++count;
    });
    return count;
}

void surveyTile(const PictureRows& picture, TileSurvey& found)
{
    const Region& tile = found.tile;
    found.columns = GridLines(tile.left, tile.right);
    found.rows = GridLines(tile.top, tile.bottom);
    // Every run of a tile's row starts a grid column, of which it has at
    // most emailMaxGridColumns: that bounds the blocks before the scan. Were
    // there more, the scan runs again with room for them.
    const auto tileRows = static_cast<std::size_t>(tile.bottom - tile.top);
    found.colours.resize(std::max(found.colours.size(), std::size_t{emailMaxGridColumns} * tileRows));
    const std::size_t blocks = scanTile(picture, found);
    if (blocks > found.colours.size()) {
        found.colours.resize(blocks);
        scanTile(picture, found);
    }
    found.columns.seal();
    found.rows.seal();
    found.blocksOfColour.add(std::span<const Colour>(found.colours.data(), blocks));
    // Only the commonest colour matters here.
    const bool anyTransparent = found.blocksOfColour.anyTransparent();
    found.ground = tableColour(found.blocksOfColour.commonest(1), anyTransparent);
}

// One table for one part of the picture, its grid lines where blocks start.
// Its blocks are found again as they are written, on this thread: in a
// photo's tile a block is a pixel, and finding them again costs less than
// passing them from the thread that found them through memory.
void writeTile(const PictureRows& picture, const TileSurvey& found, HtmlStream& out)
{
    if (out.sinkFull())
        return;
    const Region& tile = found.tile;
    const GridLines& columns = found.columns;
    const GridLines& rows = found.rows;
    const std::optional<Colour> ground = found.ground;
    const long long scale = picture.scale;
    out.piece(tableStart((tile.right - tile.left) * scale, (tile.bottom - tile.top) * scale, ground,
                         found.outermost && picture.darkGuard));
    out.endLine();
    writeColumns(columns.sizes(picture.scale), out);
    const std::vector<long long> rowHeights = rows.sizes(picture.scale);
    // In a photo every pixel column and row of a tile starts a grid line: a
    // block's spans are its size, without a look at the lines.
    const bool everyColumn = columns.everyPosition();
    const bool everyRow = rows.everyPosition();
    const PixelCell pixelCell(scale, ground);
    const long long* rowHeight = rowHeights.data();
    int rowTop = -1;
    bool stopped = false;
    HtmlStream::Pieces cells(out);
    forEachColourBlock(picture.raster, picture.repeated, tile, [&](const ColourBlock& block) {
        if (stopped)
            return;
        if (block.top != rowTop) {
            if (rowTop >= 0) {
                cells.piece("</tr>");
                cells.endLine();
            }
            if (cells.sinkFull()) {
                stopped = true;
                return;
            }
            rowTop = block.top;
            char* start = cells.pieceRoom(longestRowStart);
            cells.endPiece(start, put(putNumber(put(start, "<tr height="), *rowHeight++), ">"));
        }
        char* cell = cells.pieceRoom(longestCell);
        if (block.width == 1 && block.height == 1) {
            cells.endPiece(cell, pixelCell.write(block.colour, cell));
            return;
        }
        const int columnSpan = everyColumn ? block.width : columns.linesWithin(block.left, block.left + block.width);
        const int rowSpan = everyRow ? block.height : rows.linesWithin(block.top, block.top + block.height);
        cells.endPiece(cell, putCell(block, columnSpan, rowSpan, ground, scale, cell));
    });
    if (!stopped) {
        if (rowTop >= 0) {
            cells.piece("</tr>");
            cells.endLine();
        }
        cells.piece("</table>");
        cells.endLine();
    }
    cells.finish();
}

// The frame of a band's tiles: the tiles left to right in one row of a
// table whose cells each hold a tile, or a group of tiles framed the same way
// when there are more tiles than a table may have columns. Written a tile at
// a time, so that only the frame's nesting is held, not its text.
class BandFrame {
public:
    BandFrame(std::span<const Region> tiles, long long scale, bool darkGuard) : scale_(scale), darkGuard_(darkGuard)
    {
        levels_.push_back({tiles});
    }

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
        const bool outermost = &level == &levels_.front();
        lineOf(tableStart(widthOf(level.tiles), heightOf(level.tiles), std::nullopt, outermost && darkGuard_), out);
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
    bool darkGuard_;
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
    bool next(TileSurvey& batch)
    {
        if (tilesLeft_ == 0 && !startBand())
            return false;
        frameText_.clear();
        batch.tile = *frame_->next(frameText_);
        batch.before = frameText_.text();
        batch.outermost = tiles_.size() == 1;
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
        frame_.emplace(tiles_, picture_.scale, picture_.darkGuard);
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
        out.piece(tableStart(raster.width() * scale, raster.height() * scale, std::nullopt, options.darkGuard()) +
                  "</table>");
        out.endLine();
    }
    const PictureRows picture{raster, repeated, options.scale(), options.darkGuard()};
    // Word's limit is on the height drawn: a band holds fewer picture rows when they are enlarged.
    TilePlan plan(picture, std::max(1, emailMaxTableRows / options.scale()));
    // The tiles' grid lines and colours are found on the free cores, a few
    // tiles ahead; the tables are written on this thread, in order, straight
    // to the sink.
    const std::size_t pixels = static_cast<std::size_t>(raster.width()) * static_cast<std::size_t>(raster.height());
    const HeldCores held(pixels > bandPixels ? HeldCores::engineHelpers() : 0);
    std::atomic<bool> sinkFull = false; // asked on this thread, read where tiles are planned
    OrderedBatches<TileSurvey> tiles(
        2 * held.count() + 1, [&](TileSurvey& tile) { return !sinkFull.load() && plan.next(tile); },
        [&](TileSurvey& tile) { surveyTile(picture, tile); },
        [&](TileSurvey& tile) {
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
