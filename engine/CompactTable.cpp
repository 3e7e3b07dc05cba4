#include "engine/CompactTable.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/ColourBlocks.h"
#include "engine/ColourTally.h"
#include "engine/GridLines.h"
#include "engine/HeldCores.h"
#include "engine/HtmlStream.h"
#include "engine/OrderedBatches.h"

namespace corvalen {

namespace {

// A rule takes some 30 bytes and a class saves at most 8 on a cell: a colour
// of fewer cells never has one.
constexpr std::uint32_t fewestCellsThatPay = 4;

// What a first pass over the blocks learns.
struct Survey {
    explicit Survey(const Raster& raster) : columns(0, raster.width()), rows(0, raster.height()) {}
    GridLines columns;
    GridLines rows;
    std::vector<ColourCount> blocksOfColour; // those of fewestCellsThatPay or more, and the commonest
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

Survey survey(const Raster& raster, const RepeatedRows& repeated)
{
    Survey result(raster);
    ColourTally colours;
    result.hash = mixed(mixed(0, static_cast<std::uint64_t>(raster.width())), static_cast<std::uint64_t>(raster.height()));
    forEachColourBlock(raster, repeated, wholeRaster(raster), [&](const ColourBlock& block) {
        result.columns.mark(block.left);
        result.rows.mark(block.top);
        colours.add(block.colour);
        // The blocks cut the picture into pieces, so they tell it apart.
        result.hash = mixed(result.hash, static_cast<std::uint64_t>(block.left) << 32 | static_cast<std::uint32_t>(block.top));
        result.hash = mixed(result.hash, static_cast<std::uint64_t>(block.width) << 32 | static_cast<std::uint32_t>(block.height));
        result.hash = mixed(result.hash, block.colour);
        result.pixelSpanBytes += spanBytes(block.width);
    }, htmlMaxRowspan);
    result.columns.seal();
    result.rows.seal();
    result.blocksOfColour = colours.counted(fewestCellsThatPay);
    result.anyTransparent = colours.anyTransparent();
    return result;
}

// Grid columns where blocks start save colspan digits but cost a <col> tag
// each; where runs share no starts (few rows of random runs), columns of
// one pixel under a single tag cost less.
void choosePixelColumnsWhereCheaper(const Raster& raster, const RepeatedRows& repeated, int scale, Survey& survey)
{
    long long gridSpanBytes = totalSize(columnTags(survey.columns.sizes(scale)));
    forEachColourBlock(raster, repeated, wholeRaster(raster), [&](const ColourBlock& block) {
        gridSpanBytes += spanBytes(survey.columns.linesWithin(block.left, block.left + block.width));
    }, htmlMaxRowspan);
    if (survey.pixelSpanBytes + uniformColumnTagsSize(raster.width(), scale) >= gridSpanBytes)
        return;
    survey.columns = GridLines(0, raster.width());
    for (int x = 0; x < raster.width(); ++x)
        survey.columns.mark(x);
    survey.columns.seal();
}

// #abc where that says the colour exactly (every channel two equal digits),
// else #aabbcc. Both HTML attributes and CSS read either.
void appendShortColour(std::string& text, Colour colour)
{
    constexpr char digits[] = "0123456789abcdef";
    const unsigned channels[] = {colour & 0xFFu, colour >> 8 & 0xFFu, colour >> 16 & 0xFFu};
    // Two equal hexadecimal digits make a multiple of 17.
    const bool doubled = channels[0] % 17 == 0 && channels[1] % 17 == 0 && channels[2] % 17 == 0;
    char written[7] = {'#'};
    std::size_t length = 1;
    for (const unsigned channel : channels) {
        if (doubled) {
            written[length++] = digits[channel / 17];
        } else {
            written[length++] = digits[channel >> 4];
            written[length++] = digits[channel & 15];
        }
    }
    text.append(written, length);
}

std::string shortColour(Colour colour)
{
    std::string text;
    appendShortColour(text, colour);
    return text;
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

// Names of one or two characters: longer ones save little, and a small set
// of classes keeps the lookup of every cell's class in the cache.
constexpr std::size_t mostClasses = 26 * 37;

// The colours that have a class, in a small open-addressed table: every cell
// asks, and in a photo nearly every answer is no.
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
    }
    void clear() { *this = ColourClasses(); }
    // The colour's class name, or none.
    const std::string* find(Colour colour) const
    {
        for (std::size_t slot = firstSlot(colour); slots_[slot] != noClass; slot = (slot + 1) % slotCount)
            if (colours_[slots_[slot]] == colour)
                return &names_[slots_[slot]];
        return nullptr;
    }

private:
    static constexpr std::size_t slotCount = 2048; // over twice mostClasses: short probes
    static constexpr std::uint32_t noClass = 0xFFFFFFFFu;
    static std::size_t firstSlot(Colour colour) { return (colour * 2654435761u) >> 21; }

    std::vector<std::uint32_t> slots_; // index into colours_ and names_
    std::vector<Colour> colours_;
    std::vector<std::string> names_;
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
    std::vector<std::pair<std::uint32_t, Colour>> frequent; // cells, colour
    for (const auto& [colour, cells] : survey.blocksOfColour)
        if (cells >= fewestCellsThatPay && colour != styling.ground)
            frequent.emplace_back(cells, colour);
    std::stable_sort(frequent.begin(), frequent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    long long saved = 0;
    for (const auto& [cells, colour] : frequent) {
        if (styling.classOf.size() == mostClasses)
            break;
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
    styling.ground = tableColour(survey.blocksOfColour, survey.anyTransparent);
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

void writeHead(const Raster& raster, const Survey& survey, const Styling& styling, int scale, HtmlStream& out)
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
    head += " style=table-layout:fixed>";
    out.piece(head);
    out.endLine();

    // A single column takes the table's width without a <col>.
    if (survey.columns.count() < 2)
        return;
    for (const std::string& tag : columnTags(survey.columns.sizes(scale)))
        out.piece(tag);
    out.endLine();
}

std::string rowStart(long long height, const Styling& styling)
{
    if (height == styling.rowHeight)
        return "<tr>";
    if (styling.rowHeight != 0)
        return "<tr style=height:" + std::to_string(height) + "px>";
    return "<tr height=" + std::to_string(height) + ">";
}

// One cell of a block, spanning the given grid columns, at the end of text.
void appendCell(const ColourBlock& block, int columns, const Survey& survey, const Styling& styling, std::string& text)
{
    text += "<td";
    const int rows = survey.rows.linesWithin(block.top, block.top + block.height);
    if (columns > 1) {
        text += " colspan=";
        appendNumber(text, columns);
    }
    if (rows > 1) {
        text += " rowspan=";
        appendNumber(text, rows);
    }
    if (!isTransparent(block.colour) && block.colour != styling.ground) {
        if (const std::string* named = styling.classOf.find(block.colour)) {
            text += " class=";
            text += *named;
        } else {
            text += " bgcolor=";
            appendShortColour(text, block.colour);
        }
    }
    text += '>';
}

// Rows of pixels big enough to be worth a thread, small enough to keep a few
// bands of text in memory.
constexpr std::size_t bandPixels = std::size_t{1} << 16;

// What the rows of the table are written from.
struct TableRows {
    const Raster& raster;
    const RepeatedRows& repeated;
    const Survey& survey;
    const Styling& styling;
    std::vector<long long> rowHeights; // of every grid row
};

// The text of the grid rows that start in pixel rows top to bottom - 1.
struct RowsText {
    int top = 0;
    int bottom = 0;
    std::string text;
};

void writeRows(const TableRows& table, RowsText& rows)
{
    const Survey& survey = table.survey;
    const Styling& styling = table.styling;
    const int width = table.raster.width();
    rows.text.clear();
    int rowTop = -1;
    bool rowHasCells = false;
    forEachColourBlockInRows(
        table.raster, table.repeated, wholeRaster(table.raster), rows.top, rows.bottom,
        [&](const ColourBlock& block) {
            if (block.top != rowTop) {
                if (rowTop >= 0)
                    rows.text += "\r\n";
                const auto gridRow = static_cast<std::size_t>(survey.rows.linesWithin(0, block.top));
                rows.text += rowStart(table.rowHeights[gridRow], styling);
                rowTop = block.top;
                rowHasCells = false;
            }
            // The table's colour (or the page, when the table has none) shows
            // where a row has no cell: the last cell of a row can go when it
            // shows the same and ends at the right edge (nothing starts right of
            // it in any row it spans).
            const bool showsGround = styling.ground ? block.colour == *styling.ground : isTransparent(block.colour);
            const bool omissible = showsGround && block.left + block.width == width;
            // HTML caps colspan: a wider block takes several cells.
            for (int columns = survey.columns.linesWithin(block.left, block.left + block.width); columns > 0;
                 columns -= htmlMaxColspan) {
                if (rowHasCells && omissible && columns <= htmlMaxColspan)
                    return;
                appendCell(block, std::min(columns, htmlMaxColspan), survey, styling, rows.text);
                rowHasCells = true;
            }
        },
        htmlMaxRowspan);
    if (rowTop >= 0)
        rows.text += "\r\n";
}

} // namespace

void writeCompactTable(const Raster& raster, const TableOptions& options, ByteSink& sink, const RowsEncoded& rowsEncoded)
{
    const RepeatedRows repeated(raster);
    Survey blocks = survey(raster, repeated);
    choosePixelColumnsWhereCheaper(raster, repeated, options.scale(), blocks);
    const Styling styling = chooseStyling(blocks, options.scale());
    HtmlStream out(sink);
    writeHead(raster, blocks, styling, options.scale(), out);

    // Bands of rows are written on the cores free, in order.
    const TableRows table{raster, repeated, blocks, styling, blocks.rows.sizes(options.scale())};
    const std::size_t width = static_cast<std::size_t>(std::max(1, raster.width()));
    const int rowsPerBand = static_cast<int>(std::max<std::size_t>(1, bandPixels / width));
    const HeldCores held(width * static_cast<std::size_t>(raster.height()) > bandPixels ? HeldCores::engineHelpers()
                                                                                        : 0);
    int nextTop = 0;
    OrderedBatches<RowsText> bands(
        2 * (held.count() + 1) + 1,
        [&](RowsText& band) {
            if (nextTop >= raster.height())
                return false;
            band.top = nextTop;
            band.bottom = std::min(raster.height(), nextTop + rowsPerBand);
            nextTop = band.bottom;
            return true;
        },
        [&](RowsText& band) { writeRows(table, band); },
        [&](RowsText& band) {
            out.passThrough(band.text);
            if (rowsEncoded && band.bottom < raster.height())
                rowsEncoded(band.bottom);
        });
    bands.run(held.count());
    out.piece("</table>");
    out.endLine();
    out.flush();
    if (rowsEncoded && raster.height() > 0)
        rowsEncoded(raster.height());
}

} // namespace corvalen
