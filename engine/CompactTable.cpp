#include "engine/CompactTable.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/ColourBlocks.h"
#include "engine/ColourTally.h"
#include "engine/GridLines.h"
#include "engine/HtmlStream.h"

namespace corvalen {

namespace {

// What a first pass over the blocks learns.
struct Survey {
    explicit Survey(const Raster& raster) : columns(0, raster.width()), rows(0, raster.height()) {}
    GridLines columns;
    GridLines rows;
    std::vector<ColourCount> blocksOfColour;
    std::uint64_t hash = 0;
    long long pixelSpanBytes = 0; // of colspans counted in pixels
    bool anyTransparent = false;
};

// What colspans cost a block that spans this many grid columns, cut into
// cells at HTML's limit (each further cell about a dozen bytes).
long long spanBytes(int columns)
{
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
    result.blocksOfColour = colours.counted();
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
    text += '#';
    const bool doubled = std::all_of(std::begin(channels), std::end(channels), [](unsigned c) { return c % 17 == 0; });
    for (const unsigned channel : channels) {
        if (doubled) {
            text += digits[channel / 17];
        } else {
            text += digits[channel >> 4];
            text += digits[channel & 15];
        }
    }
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

// How every cell and row says its colour and height.
struct Styling {
    std::string tableClass;
    // The table's colour, which shows through every cell that names none;
    // none when the picture has transparent cells, so they show the page.
    std::optional<Colour> ground;
    std::unordered_map<Colour, std::string> classOf;
    std::string rules;
    long long rowHeight = 0; // of rows that say none; 0 when every row says its own
};

// Gives a colour a class where its rule costs less than its cells save.
long long addColourClasses(const Survey& survey, Styling& styling)
{
    // A rule takes some 30 bytes and a class saves at most 8 on a cell.
    constexpr std::uint32_t fewestCellsThatPay = 4;
    std::vector<std::pair<std::uint32_t, Colour>> frequent; // cells, colour
    for (const auto& [colour, cells] : survey.blocksOfColour)
        if (cells >= fewestCellsThatPay && colour != styling.ground)
            frequent.emplace_back(cells, colour);
    std::stable_sort(frequent.begin(), frequent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Names of one or two characters: longer ones save little, and a small
    // set of classes keeps the lookup of every cell's class in the cache.
    constexpr std::size_t mostClasses = 26 * 37;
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
        styling.classOf.emplace(colour, name);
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

// One cell of a block, spanning the given grid columns, into text (which
// is reused from cell to cell: no allocation per cell).
void writeCell(const ColourBlock& block, int columns, const Survey& survey, const Styling& styling, std::string& text)
{
    text = "<td";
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
        const auto named = styling.classOf.empty() ? styling.classOf.end() : styling.classOf.find(block.colour);
        if (named != styling.classOf.end()) {
            text += " class=";
            text += named->second;
        } else {
            text += " bgcolor=";
            appendShortColour(text, block.colour);
        }
    }
    text += '>';
}

} // namespace

void writeCompactTable(const Raster& raster, const TableOptions& options, ByteSink& sink)
{
    const RepeatedRows repeated(raster);
    Survey blocks = survey(raster, repeated);
    choosePixelColumnsWhereCheaper(raster, repeated, options.scale, blocks);
    const Styling styling = chooseStyling(blocks, options.scale);
    HtmlStream out(sink);
    writeHead(raster, blocks, styling, options.scale, out);

    const std::vector<long long> rowHeights = blocks.rows.sizes(options.scale);
    std::size_t gridRow = 0;
    int rowTop = -1;
    bool rowHasCells = false;
    std::string cell;
    forEachColourBlock(raster, repeated, wholeRaster(raster), [&](const ColourBlock& block) {
        if (block.top != rowTop) {
            if (rowTop >= 0)
                out.endLine();
            if (options.rowsEncoded && block.top > 0)
                options.rowsEncoded(block.top);
            out.piece(rowStart(rowHeights[gridRow++], styling));
            rowTop = block.top;
            rowHasCells = false;
        }
        // The table's colour (or the page, when the table has none) shows
        // where a row has no cell: the last cell of a row can go when it
        // shows the same and ends at the right edge (nothing starts right of
        // it in any row it spans).
        const bool showsGround = styling.ground ? block.colour == *styling.ground : isTransparent(block.colour);
        const bool omissible = showsGround && block.left + block.width == raster.width();
        // HTML caps colspan: a wider block takes several cells.
        for (int columns = blocks.columns.linesWithin(block.left, block.left + block.width); columns > 0;
             columns -= htmlMaxColspan) {
            if (rowHasCells && omissible && columns <= htmlMaxColspan)
                return;
            writeCell(block, std::min(columns, htmlMaxColspan), blocks, styling, cell);
            out.piece(cell);
            rowHasCells = true;
        }
    }, htmlMaxRowspan);
    if (rowTop >= 0)
        out.endLine();
    out.piece("</table>");
    out.endLine();
    out.flush();
    if (options.rowsEncoded && raster.height() > 0)
        options.rowsEncoded(raster.height());
}

} // namespace corvalen
