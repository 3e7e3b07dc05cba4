/*
 * Reads table markup back into a Raster and a list of table shapes, which the tests compare with
 * the picture they started from. Reader splits the text into tags. read takes style blocks into
 * Rules and hands each top-level table to parseTable, which places cells on the grid and parses
 * nested tables recursively; completeSizes then fills in or checks column widths and row heights.
 * Painter walks the resulting Table tree, records each table's shape and fills pixels, and fill
 * tracks which pixels cells cover. Each problem is thrown as a Fault, and readTable catches it and
 * stores its text while keeping what was already drawn.
 */
#include "tests/reader/TableReader.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

namespace corvalen::test {

// A pixel that isTransparent becomes pageShowsThrough, or keeps only its opaqueBits where the
// layout shows no transparency; every other pixel is returned unchanged.
Raster asReadBack(Raster picture, bool showsTransparency)
{
    for (int y = 0; y < picture.height(); ++y)
        for (Colour& pixel : picture.row(y))
            if (isTransparent(pixel))
                pixel = showsTransparency ? pageShowsThrough : pixel & opaqueBits;
    return picture;
}

namespace {

// No table of a picture the reader is given is larger, which keeps every sum
// of sizes within an int.
constexpr long long largestSize = 1 << 28;

// The first fault found; reading stops there.
struct Fault {
    std::string what;
};

// Quoted text is cut to its first 60 characters so fault messages stay short.
std::string shown(std::string_view text) { return std::string(text.substr(0, 60)); }

// attributes maps each name to its value, which is empty when written without '='; written feeds
// TableShape::attributes through parseTable.
struct Tag {
    std::string name; // "td", "/table", ...
    std::map<std::string, std::string> attributes;
    std::vector<std::string> written; // attribute names in order
};

// A whole decimal number without leading zeros, as every layout writes sizes and spans.
int parseNumber(std::string_view text, std::string_view what)
{
    long long value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars reads a sign, so "-3" parses and is refused by value < 0. "12px" stops early and
    // "007" has a leading zero, so both are refused, while "0" alone passes. The cap at
    // largestSize lets the cast to int below hold.
    if (text.empty() || error != std::errc() || stop != end || (text.size() > 1 && text[0] == '0') || value < 0 ||
        value > largestSize)
        throw Fault{std::string(what) + " not a size: " + shown(text)};
    return static_cast<int>(value);
}

// "height:Npx", as a row's style or a style rule gives it.
int parseHeightStyle(std::string_view text)
{
    constexpr std::string_view prefix = "height:", suffix = "px";
    // The size test keeps the length given to substr from going below zero; "height:px" passes it
    // and then fails in parseNumber as an empty number.
    if (!text.starts_with(prefix) || !text.ends_with(suffix) || text.size() < prefix.size() + suffix.size())
        throw Fault{"row height style not read: " + shown(text)};
    return parseNumber(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()), "row height");
}

Colour parseColour(std::string_view text)
{
    // digits is everything after the first character, and the test below requires that character
    // to be '#'.
    std::string digits(text.empty() ? text : text.substr(1));
    if (text.empty() || text[0] != '#' || (digits.size() != 3 && digits.size() != 6) ||
        digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        throw Fault{"colour not in hex: " + shown(text)};
    // The short form doubles each digit, so "#fa0" becomes "ffaa00".
    if (digits.size() == 3)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    unsigned value = 0;
    // The digits are already checked as hex, so from_chars cannot fail here; "#102030" gives value
    // 0x102030 and the three arguments 0x10, 0x20 and 0x30.
    std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    return rgb(value >> 16 & 0xFFu, value >> 8 & 0xFFu, value & 0xFFu);
}

// Walks the markup once; next and text share position_, so a style block's rules are read by text
// straight after its <style> tag.
class Reader {
public:
    explicit Reader(std::string_view html) : html_(html) {}

    // The next tag, false at the end. Between tags there may be line breaks only.
    bool next(Tag& tag)
    {
        const std::size_t open = html_.find('<', position_);
        const std::string_view between = html_.substr(position_, open == html_.npos ? html_.npos : open - position_);
        // Only CR and LF may lie before the next '<', or before the end when none is left.
        if (between.find_first_not_of("\r\n") != between.npos)
            throw Fault{"text between tags: " + shown(between)};
        if (open == html_.npos) {
            position_ = html_.size();
            return false;
        }
        const std::size_t close = html_.find('>', open);
        if (close == html_.npos)
            throw Fault{"tag not closed: " + shown(html_.substr(open))};
        const std::string_view inside = html_.substr(open + 1, close - open - 1);
        position_ = close + 1;
        tag = Tag{};
        std::size_t i = 0;
        // The name runs to the first space, so "/table" comes out whole and a tag without
        // attributes ends here.
        while (i < inside.size() && inside[i] != ' ')
            tag.name += inside[i++];
        while (i < inside.size()) {
            while (i < inside.size() && inside[i] == ' ')
                ++i;
            std::string name, value;
            while (i < inside.size() && inside[i] != '=' && inside[i] != ' ')
                name += inside[i++];
            // A quoted value runs to the next '"', a bare one to the next space.
            if (i < inside.size() && inside[i] == '=') {
                ++i;
                const bool quoted = i < inside.size() && inside[i] == '"';
                i += quoted;
                while (i < inside.size() && (quoted ? inside[i] != '"' : inside[i] != ' '))
                    value += inside[i++];
                // Reaching the end inside quotes means the tag has no closing '"'.
                if (quoted && i == inside.size())
                    throw Fault{"attribute value not closed: " + shown(inside)};
                i += quoted;
            }
            // An empty name comes from trailing spaces, or from a stray '=' whose value was just
            // skipped.
            if (name.empty())
                continue;
            // A repeated name is a fault, so each name appears once in written, in the order
            // written.
            if (!tag.attributes.emplace(name, value).second)
                throw Fault{"attribute written twice: " + name};
            tag.written.push_back(name);
        }
        return true;
    }

    // The text up to the next '<' (a style block's rules).
    std::string_view text()
    {
        // find gives npos when no '<' is left, and min turns that into the end of the text.
        const std::size_t end = std::min(html_.find('<', position_), html_.size());
        const std::string_view result = html_.substr(position_, end - position_);
        position_ = end;
        return result;
    }

private:
    std::string_view html_;
    std::size_t position_ = 0;
};

struct Table;

// column and row are the top-left grid slot. A colour of invalidColour means none was written and
// the table's ground is used; a width or height of -1 means that attribute is absent.
struct Cell {
    int column = 0, row = 0, columns = 1, rows = 1;
    Colour colour = invalidColour;
    int width = -1, height = -1;
    std::unique_ptr<Table> inner;
};

// widths come from <col> tags and heights from <tr> tags, and completeSizes fills in or checks
// both once /table is read.
struct Table {
    Colour ground = invalidColour;
    int width = -1, height = -1; // the table tag's, where written
    std::vector<int> widths, heights; // -1: a row whose height is not written
    std::vector<Cell> cells;
    std::vector<std::string> attributes;
};

// An absent attribute gives the fallback. A present one must parse, and its fault names the tag
// and the attribute, as in "td width".
int number(const Tag& tag, const std::string& name, int fallback)
{
    const auto found = tag.attributes.find(name);
    return found == tag.attributes.end() ? fallback : parseNumber(found->second, tag.name + " " + name);
}

// A span, where written, is 2 or more: a span of one is the default.
int span(const Tag& tag, const std::string& name)
{
    // parseNumber refuses negatives, so value < 1 means a written 0; a written 1 is also refused.
    const int value = number(tag, name, 1);
    if (value < 1 || (value == 1 && tag.attributes.contains(name)))
        throw Fault{"span of " + std::to_string(value) + " written"};
    return value;
}

// The class rules of a style block: ".kX .a{background:#fff}", ".kX tr{height:1px}".
struct Rules {
    std::map<std::string, Colour, std::less<>> classes;
    int rowHeight = -1;
};

// Each rule is selector{body}, and only the part of the selector after its first space is looked
// at. A missing '{' makes open npos, and searching from npos also gives npos for close, so that
// case fails as not closed too.
Rules parseRules(std::string_view text)
{
    Rules rules;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t open = text.find('{', start), close = text.find('}', open);
        if (close == text.npos)
            throw Fault{"style rule not closed: " + shown(text.substr(start))};
        const std::string_view selector = text.substr(start, open - start), body = text.substr(open + 1, close - open - 1);
        const std::size_t space = selector.find(' ');
        const std::string_view target = space == selector.npos ? std::string_view() : selector.substr(space + 1);
        // A tr rule sets the height of rows that give none of their own. A class rule stores its
        // colour under the class name without the dot, and a later rule for the same class
        // replaces the earlier one. substr(11) skips "background:".
        if (target == "tr")
            rules.rowHeight = parseHeightStyle(body);
        else if (target.starts_with('.') && body.starts_with("background:"))
            rules.classes[std::string(target.substr(1))] = parseColour(body.substr(11));
        else
            throw Fault{"unknown style rule: " + shown(text.substr(start, close + 1 - start))};
        start = close + 1;
    }
    return rules;
}

// bgcolor wins over class, and a class must have a rule in the latest style block; a cell with
// neither keeps invalidColour.
Cell readCell(const Tag& tag, int column, int row, const Rules& rules)
{
    Cell cell;
    cell.column = column;
    cell.row = row;
    cell.columns = span(tag, "colspan");
    cell.rows = span(tag, "rowspan");
    cell.width = number(tag, "width", -1);
    cell.height = number(tag, "height", -1);
    if (tag.attributes.contains("bgcolor")) {
        cell.colour = parseColour(tag.attributes.at("bgcolor"));
    } else if (tag.attributes.contains("class")) {
        const auto rule = rules.classes.find(tag.attributes.at("class"));
        if (rule == rules.classes.end())
            throw Fault{"class without a rule: " + tag.attributes.at("class")};
        cell.colour = rule->second;
    }
    return cell;
}

// Adds count sizes starting at index from, stopping at the vector's end; the long long total keeps
// large sums from overflowing an int.
long long sum(const std::vector<int>& sizes, int from, int count)
{
    long long total = 0;
    for (int i = from; i < from + count && i < static_cast<int>(sizes.size()); ++i)
        total += sizes[static_cast<std::size_t>(i)];
    return total;
}

// Sizes a table's text leaves unsaid: a table without <col> divides its width
// evenly among the grid columns its cells fill, one without row heights its
// height among its rows.
void evenSizes(std::vector<int>& sizes, int gridCount, int tableSize, const char* what)
{
    // With no grid columns or rows, the sizes stay empty.
    if (gridCount == 0)
        return;
    // An unwritten table size is -1 and fails here. A width of 12 over 4 columns gives 3 each,
    // while a width of 10 over 4 is a fault.
    if (tableSize < 0 || tableSize % gridCount != 0)
        throw Fault{std::string("table ") + what + " of " + std::to_string(tableSize) + " not shared evenly by " +
                    std::to_string(gridCount)};
    sizes.assign(static_cast<std::size_t>(gridCount), tableSize / gridCount);
}

void completeSizes(Table& table, int gridColumns)
{
    // When <col> tags are present, the cells may fill fewer columns than they give, but not more.
    if (table.widths.empty())
        evenSizes(table.widths, gridColumns, table.width, "width");
    else if (gridColumns > static_cast<int>(table.widths.size()))
        throw Fault{"cell outside the grid's " + std::to_string(table.widths.size()) + " columns"};
    const auto unsized = std::count(table.heights.begin(), table.heights.end(), -1);
    // When all rows lack a height the table's height is shared among them; with no rows at all, 0
    // equals 0 and evenSizes returns at once.
    if (unsized == static_cast<long>(table.heights.size()))
        evenSizes(table.heights, static_cast<int>(table.heights.size()), table.height, "height");
    else if (unsized > 0)
        throw Fault{"rows with and without a height in one table"};
    // A table size that is written must equal the sum. A -1 width from a <col> without width is
    // left for Painter to refuse.
    if (!table.widths.empty() && table.width >= 0 && sum(table.widths, 0, static_cast<int>(table.widths.size())) != table.width)
        throw Fault{"column widths that do not add up to the table's width"};
    if (!table.heights.empty() && table.height >= 0 && sum(table.heights, 0, static_cast<int>(table.heights.size())) != table.height)
        throw Fault{"row heights that do not add up to the table's height"};
    // Columns were checked against gridColumns above, and here each cell's row span must end by
    // the last row.
    for (const Cell& cell : table.cells)
        if (cell.row + cell.rows > static_cast<int>(table.heights.size()))
            throw Fault{"cell in row " + std::to_string(cell.row) + " spans past the last row"};
}

// Reads tags up to the matching /table and places each cell in the first slot that no rowspan
// above still holds. For example, a td with rowspan=2 in row 0, column 0 sets spannedUntil[0] to
// 2, so the first td of row 1 skips to column 1.
std::unique_ptr<Table> parseTable(Reader& reader, const Tag& start, const Rules& rules)
{
    auto table = std::make_unique<Table>();
    table->attributes = start.written;
    table->width = number(start, "width", -1);
    table->height = number(start, "height", -1);
    if (start.attributes.contains("bgcolor"))
        table->ground = parseColour(start.attributes.at("bgcolor"));
    std::vector<int> spannedUntil; // per grid column: the first row it is free again
    int row = -1, column = 0, gridColumns = 0;
    Tag tag;
    while (reader.next(tag)) {
        if (tag.name == "/table") {
            completeSizes(*table, gridColumns);
            return table;
        }
        if (tag.name == "col") {
            // <col span=N> adds N columns of the same width, or of -1 where no width is written.
            for (int i = span(tag, "span"); i > 0; --i)
                table->widths.push_back(number(tag, "width", -1));
        } else if (tag.name == "tr") {
            ++row;
            column = 0;
            // The row's height comes from the style attribute first, then the height attribute,
            // then the style block's tr rule, and is otherwise -1.
            int height = number(tag, "height", rules.rowHeight);
            if (tag.attributes.contains("style"))
                height = parseHeightStyle(tag.attributes.at("style"));
            table->heights.push_back(height);
        } else if (tag.name == "td") {
            // row starts at -1, so a td before any tr is a fault.
            if (row < 0)
                throw Fault{"cell before the first row"};
            while (column < static_cast<int>(spannedUntil.size()) && spannedUntil[static_cast<std::size_t>(column)] > row)
                ++column;
            Cell cell = readCell(tag, column, row, rules);
            // Bounding the end column keeps column + columns and the size of spannedUntil within
            // int.
            if (column + cell.columns > largestSize)
                throw Fault{"row wider than any picture"};
            if (static_cast<int>(spannedUntil.size()) < column + cell.columns)
                spannedUntil.resize(static_cast<std::size_t>(column + cell.columns), 0);
            for (int c = column; c < column + cell.columns; ++c)
                spannedUntil[static_cast<std::size_t>(c)] = row + cell.rows;
            column += cell.columns;
            gridColumns = std::max(gridColumns, column);
            table->cells.push_back(std::move(cell));
        } else if (tag.name == "table") {
            // A nested table belongs to the last cell read, and each cell may hold only one; the
            // recursive call consumes the tags through the nested /table.
            if (table->cells.empty() || table->cells.back().inner)
                throw Fault{"table outside a cell"};
            table->cells.back().inner = parseTable(reader, tag, rules);
        } else if (tag.name != "/tr" && tag.name != "/td" && tag.name != "colgroup" && tag.name != "/colgroup") {
            // Any other tag is a fault, while closing tags of rows and cells and colgroup tags
            // pass silently.
            throw Fault{"unknown tag in a table: " + tag.name};
        }
    }
    throw Fault{"table not closed"};
}

// Draws a Table tree into out_.picture. It appends each table's TableShape before those of the
// tables nested in it, and counts cell sizes and overlaps as it goes.
class Painter {
public:
    Painter(ReadTable& out, int scale) : out_(out), scale_(scale) {}

    void paint(const Table& table, long long left, long long top)
    {
        const long long width = sum(table.widths, 0, static_cast<int>(table.widths.size()));
        const long long height = sum(table.heights, 0, static_cast<int>(table.heights.size()));
        if (width > largestSize || height > largestSize)
            throw Fault{"table larger than any picture"};
        // A -1 width left by a <col> fails here. With scale 2, a size of 3 is refused.
        for (const std::vector<int>* sizes : {&table.widths, &table.heights})
            for (const int size : *sizes)
                if (size < 0 || size % scale_ != 0)
                    throw Fault{"size " + std::to_string(size) + " not a multiple of the scale"};
        out_.tables.push_back({static_cast<int>(table.widths.size()), static_cast<int>(table.heights.size()),
                               static_cast<int>(width), static_cast<int>(height), table.attributes});
        // The ground is filled first as non-cell area, so it counts neither as covered nor as
        // overlap, and the cells then paint over it.
        const Colour ground = table.ground == invalidColour ? pageShowsThrough : table.ground;
        fill(left, top, width, height, ground, false);
        for (const Cell& cell : table.cells) {
            // A cell's place is the sum of the sizes before its column and row, and its size is
            // the sum of the sizes it spans.
            const long long x = left + sum(table.widths, 0, cell.column), y = top + sum(table.heights, 0, cell.row);
            const long long w = sum(table.widths, cell.column, cell.columns), h = sum(table.heights, cell.row, cell.rows);
            // Each bool adds as 0 or 1.
            out_.cellsOfWrongSize += (cell.width >= 0 && cell.width != w) || (cell.height >= 0 && cell.height != h);
            out_.cellsWithoutSize += cell.width < 0 || cell.height < 0;
            // A cell holding a table is drawn only through that table, so the cell itself marks no
            // pixels as covered.
            if (cell.inner)
                paint(*cell.inner, x, y);
            else
                fill(x, y, w, h, cell.colour == invalidColour ? ground : cell.colour, true);
        }
    }

private:
    // Sizes in pixels of the page; the picture's pixels are scale x scale squares of them.
    void fill(long long left, long long top, long long width, long long height, Colour colour, bool isCell)
    {
        // Page pixels map to picture pixels by integer division: with scale 2, left 4 and width 6
        // fill picture columns 2 to 4. The end is clipped to the picture, so text larger than the
        // picture draws only the part that falls inside it.
        Raster& picture = out_.picture;
        const long long x0 = left / scale_, y0 = top / scale_;
        const long long x1 = std::min<long long>((left + width) / scale_, picture.width());
        const long long y1 = std::min<long long>((top + height) / scale_, picture.height());
        for (long long y = y0; y < y1; ++y)
            for (long long x = x0; x < x1; ++x) {
                const auto at = static_cast<std::size_t>(y * picture.width() + x);
                if (isCell) {
                    // Each pixel a cell fills where a cell already was counts as one overlap.
                    out_.cellsOverlapping += out_.covered[at];
                    out_.covered[at] = true;
                }
                picture.setPixel(static_cast<int>(x), static_cast<int>(y), colour);
            }
    }

    ReadTable& out_;
    int scale_;
};

// Top-level tables are stacked: each is painted at left 0 below the ones before it, and
// result.width and result.height track the widest table and the running total.
void read(std::string_view html, int scale, ReadTable& result)
{
    if (scale < 1)
        throw Fault{"scale below one"};
    Reader reader(html);
    Painter painter(result, scale);
    Rules rules;
    Tag tag;
    long long top = 0;
    while (reader.next(tag)) {
        if (tag.name == "style") {
            // Each style block replaces the rules, so later tables use only the latest block, and
            // </style> must come straight after the rules.
            rules = parseRules(reader.text());
            if (!reader.next(tag) || tag.name != "/style")
                throw Fault{"style block not closed"};
        } else if (tag.name == "table") {
            const std::unique_ptr<Table> table = parseTable(reader, tag, rules);
            // The outer table's index is taken before painting, because paint appends the nested
            // tables after it.
            const std::size_t outer = result.tables.size();
            painter.paint(*table, 0, top);
            top += result.tables[outer].height;
            result.width = std::max<long long>(result.width, result.tables[outer].width);
            result.height = top;
        } else if (tag.name != "div" && tag.name != "/div") { // the alt text's image block
            throw Fault{"unknown tag outside a table: " + tag.name};
        }
    }
}

} // namespace

// The picture starts as all invalidColour and covered as all false.
ReadTable readTable(std::string_view html, int width, int height, int scale)
{
    ReadTable result;
    result.picture = Raster(width, height, invalidColour);
    result.covered.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    try {
        read(html, scale, result);
    } catch (const Fault& fault) {
        result.fault = fault.what;
    }
    return result;
}

} // namespace corvalen::test
