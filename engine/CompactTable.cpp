#include "engine/CompactTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <unordered_map>

#include "engine/ColourBlocks.h"
#include "engine/ColourTally.h"
#include "engine/GridLines.h"
#include "engine/HeldCores.h"
#include "engine/HtmlStream.h"
#include "engine/RowBands.h"
#include "engine/TextBuilder.h"

namespace corvalen {

namespace {

// A rule takes some 30 bytes and a class saves at most 8 on a cell: a colour
// of fewer cells never has one.
constexpr std::uint32_t fewestCellsThatPay = 4;

// Names of one or two characters: longer ones save little, and a small set
// of classes keeps the lookup of every cell's class in the cache.
constexpr std::size_t mostClasses = 26 * 37;

// The colours that may get a class: the commonest, the table's own among
// them, and some over, since a colour of five cells or fewer may not pay.
constexpr std::size_t coloursConsidered = 4 * mostClasses + 1;

// What a first pass over the blocks learns.
struct Survey {
    explicit Survey(const Raster& raster) : columns(0, raster.width()), rows(0, raster.height()) {}
    GridLines columns;
    GridLines rows;
    std::vector<ColourCount> commonestColours; // of the blocks, commonest first
    std::uint64_t hash = 0;
    long long pixelSpanBytes = 0; // of colspans counted in pixels
    bool anyTransparent = false;
};

// What colspans cost a block that spans this many grid columns, cut into
// cells at HTML's limit (each further cell about a dozen bytes).
long long spanBytes(int columns)
{
    if (columns <= 9)
        return columns > 1 ? static_cast<long long>(sizeof " colspan=" - 1) + 1 : 0;
    long long bytes = 0;
    for (; columns > 0; columns -= htmlMaxColspan) {
        const int piece = std::min(columns, htmlMaxColspan);
        bytes += piece > 1 ? static_cast<long long>(sizeof " colspan=" - 1) + decimalDigits(piece) : 0;
        bytes += columns > htmlMaxColspan ? 12 : 0;
    }
    return bytes;
}

// The <col> tags of a grid: neighbours of one width share a tag, up to
// HTML's span limit.
std::vector<std::string> columnTags(const std::vector<long long>& widths)
{
    std::vector<std::string> tags;
    for (std::size_t first = 0; first < widths.size();) {
        std::size_t end = first + 1;
        while (end < widths.size() && widths[end] == widths[first] && end - first < htmlMaxColspan)
            ++end;
        std::string tag = "<col";
        if (end - first > 1)
            tag += " span=" + std::to_string(end - first);
        tags.push_back(tag + " width=" + std::to_string(widths[first]) + ">");
        first = end;
    }
    return tags;
}

// What columnTags gives for this many columns of one width, without a tag
// in memory (a picture may have a billion columns).
long long uniformColumnTagsSize(long long columns, long long width)
{
    const auto tagSize = [&](long long span) {
        return static_cast<long long>(sizeof "<col width=>" - 1) + decimalDigits(width) +
            (span > 1 ? static_cast<long long>(sizeof " span=" - 1) + decimalDigits(span) : 0);
    };
    const long long fullTags = columns / htmlMaxColspan;
    const long long rest = columns % htmlMaxColspan;
    return fullTags * tagSize(htmlMaxColspan) + (rest > 0 ? tagSize(rest) : 0);
}

long long totalSize(const std::vector<std::string>& texts)
{
    long long size = 0;
    for (const std::string& text : texts)
        size += static_cast<long long>(text.size());
    return size;
}

std::uint64_t mixed(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    hash ^= hash >> 31;
    return hash * 0xBF58476D1CE4E5B9ull;
}

// A hash of the pixels of rows top to bottom - 1: four independent lanes of
// two pixels each, so that it runs at the speed of reading the rows. A row
// that repeats the one above is known by where the next new row starts.
std::uint64_t rowsHash(const Raster& raster, const RepeatedRows& repeated, int top, int bottom)
{
    constexpr std::uint64_t multiplier = 0x9FB21C651E98DF25ull;
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    const auto take = [&](std::uint64_t& lane, std::uint64_t value) {
        lane = std::rotl((lane ^ value) * multiplier, 29);
    };
    for (int y = top; y < bottom; ++y) {
        if (y > 0 && repeated.repeatsAbove(y))
            continue;
        take(lanes[0], static_cast<std::uint64_t>(y));
        const std::span<const Colour> row = raster.row(y);
        std::size_t x = 0;
        for (; x + 8 <= row.size(); x += 8)
            for (std::size_t lane = 0; lane < 4; ++lane) {
                std::uint64_t pair;
                std::memcpy(&pair, row.data() + x + 2 * lane, sizeof pair);
                take(lanes[lane], pair);
            }
        for (; x < row.size(); ++x)
            take(lanes[0], row[x]);
    }
    return mixed(mixed(mixed(lanes[0], lanes[1]), lanes[2]), lanes[3]);
}

// What a band of rows tells the survey: the colours of the blocks that start
// in it, ready for the tally, which counts them on the calling thread.
struct SurveyBand : RowBand {
    ColourBatch blockColours;
    std::uint64_t hash = 0;
    long long pixelSpanBytes = 0;
};

// Marks the band's blocks in the survey's grid lines and lists their
// colours in the band, in room for `room` of them; returns the room they
// need, which is more when they did not all fit.
std::size_t surveyBand(const Raster& raster, const RepeatedRows& repeated, Survey& result, SurveyBand& band,
                       std::size_t room)
{
    ColourBatch::Filling blockColours(band.blockColours, room);
    long long pixelSpanBytes = 0;
    GridLines::SharedMarks columns(result.columns);
    GridLines::SharedMarks rows(result.rows);
    forEachColourBlockInRows(
        raster, repeated, wholeRaster(raster), band.top, band.bottom,
        [&](const ColourBlock& block) {
            columns.mark(block.left);
            rows.mark(block.top);
            blockColours.add(block.colour);
            pixelSpanBytes += spanBytes(block.width);
        },
        htmlMaxRowspan);
    band.pixelSpanBytes = pixelSpanBytes;
    return blockColours.roomNeeded();
}

Survey survey(const Raster& raster, const RepeatedRows& repeated)
{
    Survey result(raster);
    ColourTally colours(static_cast<std::size_t>(raster.width()) * static_cast<std::size_t>(raster.height()));
    // The pixels tell the picture apart, band by band in order.
    result.hash = mixed(mixed(0, static_cast<std::uint64_t>(raster.width())), static_cast<std::uint64_t>(raster.height()));
    acrossRowBands<SurveyBand>(
        raster.width(), raster.height(),
        [&](SurveyBand& band) {
            // A block starts at a pixel of its own: a band of bandPixels or
            // fewer has room for every block. A wider row may need more.
            const std::size_t room = std::min(pixelsOf(band, raster), bandPixels);
            const std::size_t needed = surveyBand(raster, repeated, result, band, room);
            if (needed > room)
                surveyBand(raster, repeated, result, band, needed);
            band.hash = rowsHash(raster, repeated, band.top, band.bottom);
        },
        [&](SurveyBand& band) {
            colours.add(band.blockColours);
            result.hash = mixed(result.hash, band.hash);
            result.pixelSpanBytes += band.pixelSpanBytes;
        });
    result.columns.seal();
    result.rows.seal();
    result.anyTransparent = colours.anyTransparent();
    result.commonestColours = colours.commonest(coloursConsidered);
    return result;
}

// Grid columns where blocks start save colspan digits but cost a <col> tag
// each; where runs share no starts (few rows of random runs), columns of
// one pixel under a single tag cost less.
void choosePixelColumnsWhereCheaper(const Raster& raster, const RepeatedRows& repeated, int scale, Survey& survey)
{
    if (survey.columns.everyPosition())
        return; // every pixel column is a grid column already
    struct SpanBand : RowBand {
        long long bytes = 0;
    };
    long long gridSpanBytes = totalSize(columnTags(survey.columns.sizes(scale)));
    acrossRowBands<SpanBand>(
        raster.width(), raster.height(),
        [&](SpanBand& band) {
            band.bytes = 0;
            forEachColourBlockInRows(
                raster, repeated, wholeRaster(raster), band.top, band.bottom,
                [&](const ColourBlock& block) {
                    band.bytes += spanBytes(survey.columns.linesWithin(block.left, block.left + block.width));
                },
                htmlMaxRowspan);
        },
        [&](SpanBand& band) { gridSpanBytes += band.bytes; });
    if (survey.pixelSpanBytes + uniformColumnTagsSize(raster.width(), scale) >= gridSpanBytes)
        return;
    survey.columns = GridLines(0, raster.width());
    for (int x = 0; x < raster.width(); ++x)
        survey.columns.mark(x);
    survey.columns.seal();
}

constexpr std::size_t longestShortColour = sizeof "#aabbcc" - 1;
// putShortColour writes a whole 64-bit word for the six digits: room for two
// bytes past the colour, which what follows it overwrites.
constexpr std::size_t shortColourOverhang = 2;

// #abc where that says the colour exactly (every channel two equal digits),
// else #aabbcc. Both HTML attributes and CSS read either. The digits are
// worked out in a word, without a table or a branch a digit: a photo writes
// one colour a cell. Returns the end; see shortColourOverhang.
[[gnu::always_inline]] inline char* putShortColour(char* out, Colour colour)
{
    // Red, green and blue in 16-bit lanes, then each lane's high nibble in
    // its low byte and its low nibble in its high byte: the digits' values
    // in the order they are read.
    const std::uint64_t lanes = (colour & 0xFFu) | (std::uint64_t{colour} & 0xFF00u) << 8 |
                                (std::uint64_t{colour} & 0xFF0000u) << 16;
    const std::uint64_t nibbles = (lanes >> 4 & 0x000F000F000Full) | (lanes & 0x000F000F000Full) << 8;
    // '0' + n, and 39 more ('a' - 10 + n) where n + 6 carries into the byte's bit 4.
    const std::uint64_t letters = ((nibbles + 0x060606060606ull) >> 4 & 0x010101010101ull) * 39;
    const std::uint64_t digits = nibbles + 0x303030303030ull + letters;
    *out++ = '#';
    if (((nibbles ^ nibbles >> 8) & 0x00FF00FF00FFull) == 0) {
        for (const unsigned byte : {0u, 2u, 4u})
            *out++ = static_cast<char>(digits >> 8 * byte);
        return out;
    }
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &digits, sizeof digits);
    } else {
        for (unsigned byte = 0; byte < 6; ++byte)
            out[byte] = static_cast<char>(digits >> 8 * byte);
    }
    return out + 6;
}

std::string shortColour(Colour colour)
{
    char written[longestShortColour + shortColourOverhang];
    return std::string(written, putShortColour(written, colour));
}

// a to z, then a letter and letters or digits. Lower case only: a page
// without a doctype matches class names regardless of case.
std::string className(std::size_t index)
{
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz";
    constexpr char alphanumerics[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(1, letters[index % 26]);
    for (index /= 26; index > 0; index /= 36) {
        --index;
        name += alphanumerics[index % 36];
    }
    return name;
}

// A class of this table's own, so that two fragments on one page never
// style each other's cells: named after the picture and after the rules it
// scopes, so that tables whose rules differ (another scale, other colours)
// never share a name, and the same table always has the same one.
std::string tableClass(std::uint64_t hash)
{
    constexpr char alphanumerics[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = "k";
    for (int i = 0; i < 7; ++i, hash /= 36)
        name += alphanumerics[hash % 36];
    return name;
}

// The colours that have a class, in a small open-addressed table: every cell
// asks, and in a photo nearly every answer is no, which a bit a hash value
// (8 KiB) gives without a search whose length the processor cannot guess.
class ColourClasses {
public:
    ColourClasses() : slots_(slotCount, noClass) {}

    std::size_t size() const { return names_.size(); }
    void add(Colour colour, std::string name)
    {
        std::size_t slot = firstSlot(colour);
        while (slots_[slot] != noClass)
            slot = (slot + 1) % slotCount;
        slots_[slot] = static_cast<std::uint32_t>(names_.size());
        colours_.push_back(colour);
        names_.push_back(std::move(name));
        const std::uint32_t bit = presenceBit(colour);
        present_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
    void clear() { *this = ColourClasses(); }
    // The colour's class name, or none.
    const std::string* find(Colour colour) const
    {
        const std::uint32_t bit = presenceBit(colour);
        if ((present_[bit >> 6] >> (bit & 63) & 1) == 0)
            return nullptr;
        for (std::size_t slot = firstSlot(colour); slots_[slot] != noClass; slot = (slot + 1) % slotCount)
            if (colours_[slots_[slot]] == colour)
                return &names_[slots_[slot]];
        return nullptr;
    }

private:
    static constexpr std::size_t slotCount = 2048; // over twice mostClasses: short probes
    static constexpr std::uint32_t noClass = 0xFFFFFFFFu;
    static std::size_t firstSlot(Colour colour) { return (colour * 2654435761u) >> 21; }
    static std::uint32_t presenceBit(Colour colour) { return (colour * 0x85EBCA6Bu) >> 16; }

    std::vector<std::uint32_t> slots_; // index into colours_ and names_
    std::vector<Colour> colours_;
    std::vector<std::string> names_;
    std::array<std::uint64_t, 1024> present_{}; // a bit a presenceBit value
};

// How every cell and row says its colour and height.
struct Styling {
    std::string tableClass;
    // The table's colour, which shows through every cell that names none;
    // none when the picture has transparent cells, so they show the page.
    std::optional<Colour> ground;
    ColourClasses classOf;
    std::string rules;
    long long rowHeight = 0; // of rows that say none; 0 when every row says its own
};

// Gives a colour a class where its rule costs less than its cells save.
long long addColourClasses(const Survey& survey, Styling& styling)
{
    long long saved = 0;
    for (const auto& [colour, cells] : survey.commonestColours) {
        if (styling.classOf.size() == mostClasses)
            break;
        if (cells < fewestCellsThatPay || colour == styling.ground)
            continue;
        const std::string name = className(styling.classOf.size());
        const std::string written = shortColour(colour);
        const std::string rule = "." + styling.tableClass + " ." + name + "{background:" + written + "}";
        const long long perCell = static_cast<long long>(sizeof " bgcolor=" - 1 + written.size()) -
                                  static_cast<long long>(sizeof " class=" - 1 + name.size());
        const long long saving = cells * perCell - static_cast<long long>(rule.size());
        if (saving <= 0)
            continue;
        saved += saving;
        styling.rules += rule;
        styling.classOf.add(colour, name);
    }
    return saved;
}

// The commonest row height as the rule for rows; the others say theirs in a
// style attribute, since a rule outweighs a height attribute.
long long addRowHeightRule(const Survey& survey, int scale, Styling& styling)
{
    std::unordered_map<long long, long long> rowsOfHeight;
    for (const long long height : survey.rows.sizes(scale))
        ++rowsOfHeight[height];
    if (rowsOfHeight.empty())
        return 0;
    const auto commonest = std::max_element(rowsOfHeight.begin(), rowsOfHeight.end(), [](const auto& a, const auto& b) {
        return a.second < b.second || (a.second == b.second && a.first > b.first);
    });
    const std::string rule = "." + styling.tableClass + " tr{height:" + std::to_string(commonest->first) + "px}";
    long long saving = commonest->second * (static_cast<long long>(sizeof " height=" - 1) + decimalDigits(commonest->first)) -
                       static_cast<long long>(rule.size());
    for (const auto& [height, rows] : rowsOfHeight)
        if (height != commonest->first)
            saving -= rows * static_cast<long long>(sizeof " style=height:px" - sizeof " height=");
    if (saving <= 0)
        return 0;
    styling.rules += rule;
    styling.rowHeight = commonest->first;
    return saving;
}

// The rules are written with a stand-in of the name's length, then named
// after what they say.
void nameTheTable(const Survey& survey, Styling& styling)
{
    const std::string standIn = styling.tableClass;
    std::uint64_t hash = survey.hash;
    for (const char c : styling.rules)
        hash = mixed(hash, static_cast<unsigned char>(c));
    styling.tableClass = tableClass(hash);
    for (std::size_t at = styling.rules.find(standIn); at != std::string::npos;
         at = styling.rules.find(standIn, at + standIn.size()))
        styling.rules.replace(at, standIn.size(), styling.tableClass);
}

Styling chooseStyling(const Survey& survey, int scale)
{
    Styling styling;
    styling.tableClass = tableClass(0);
    styling.ground = tableColour(survey.commonestColours, survey.anyTransparent);
    const long long saved = addColourClasses(survey, styling) + addRowHeightRule(survey, scale, styling);
    const long long blockCost = static_cast<long long>(sizeof "<style></style> class=" - 1 + styling.tableClass.size());
    if (saved <= blockCost) {
        styling.classOf.clear();
        styling.rules.clear();
        styling.rowHeight = 0;
    }
    nameTheTable(survey, styling);
    return styling;
}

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
    for (const std::string& tag : columnTags(survey.columns.sizes(scale)))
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

// One cell of a block, spanning the given grid columns and rows; returns the end.
char* putCell(Colour colour, int columns, int rows, const CellColours& colours, char* out)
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
            // HTML caps colspan: a wider block takes several cells.
            for (int columns = everyColumn ? block.width : survey.columns.linesWithin(block.left, block.left + block.width);
                 columns > 0; columns -= htmlMaxColspan) {
                if (rowHasCells && omissible && columns <= htmlMaxColspan)
                    return;
                text.endAt(putCell(block.colour, std::min(columns, htmlMaxColspan), gridRows, colours, text.room(longestCell)));
                rowHasCells = true;
            }
        },
        htmlMaxRowspan);
    if (rowTop >= 0)
        text.endAt(put(text.room(2), "\r\n"));
    text.finish();
}

} // namespace

void writeCompactTable(const Raster& raster, const TableOptions& options, ByteSink& sink, const RowsEncoded& rowsEncoded)
{
    const RepeatedRows repeated(raster);
    Survey blocks = survey(raster, repeated);
    choosePixelColumnsWhereCheaper(raster, repeated, options.scale(), blocks);
    const Styling styling = chooseStyling(blocks, options.scale());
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
