#include "TableReader.h"

#include <map>
#include <memory>
#include <stdexcept>

namespace corvalen::test {

namespace {

struct Tag {
    std::string name; // "td", "/table", ...
    std::map<std::string, std::string> attributes;
    std::vector<std::string> written; // attribute names in order
};

Colour parseColour(const std::string& text)
{
    if (text.empty() || text[0] != '#')
        throw std::runtime_error("colour not in hex: " + text);
    std::string digits = text.substr(1);
    if (digits.size() == 3)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    if (digits.size() != 6)
        throw std::runtime_error("bad colour " + text);
    const unsigned long value = std::stoul(digits, nullptr, 16);
    return rgb(static_cast<unsigned>(value >> 16), static_cast<unsigned>(value >> 8), static_cast<unsigned>(value));
}

class Reader {
public:
    explicit Reader(const std::string& html) : html_(html) {}

    bool next(Tag& tag)
    {
        const std::size_t open = html_.find('<', position_);
        if (open == std::string::npos)
            return false;
        const std::size_t close = html_.find('>', open);
        const std::string inside = html_.substr(open + 1, close - open - 1);
        position_ = close + 1;
        tag = Tag{};
        std::size_t i = 0;
        while (i < inside.size() && inside[i] != ' ')
            tag.name += inside[i++];
        while (i < inside.size()) {
            while (i < inside.size() && inside[i] == ' ')
                ++i;
            std::string name, value;
            while (i < inside.size() && inside[i] != '=' && inside[i] != ' ')
                name += inside[i++];
            if (i < inside.size() && inside[i] == '=') {
                ++i;
                const bool quoted = inside[i] == '"';
                i += quoted;
                while (i < inside.size() && (quoted ? inside[i] != '"' : inside[i] != ' '))
                    value += inside[i++];
                i += quoted;
            }
            if (!name.empty()) {
                tag.attributes[name] = value;
                tag.written.push_back(name);
            }
        }
        return true;
    }

    // The text up to the next '<' (a style block's rules).
    std::string text()
    {
        const std::size_t end = html_.find('<', position_);
        std::string result = html_.substr(position_, end - position_);
        position_ = end;
        return result;
    }

private:
    const std::string& html_;
    std::size_t position_ = 0;
};

struct Cell {
    int column = 0, row = 0, columns = 1, rows = 1;
    Colour colour = invalidColour;
    int width = -1, height = -1;
    std::unique_ptr<struct Table> inner;
};

struct Table {
    Colour ground = invalidColour;
    std::vector<int> widths, heights;
    std::vector<Cell> cells;
    std::vector<std::string> attributes;
};

int number(const std::map<std::string, std::string>& attributes, const std::string& name, int fallback)
{
    const auto found = attributes.find(name);
    return found == attributes.end() ? fallback : std::stoi(found->second);
}

// The class rules of a style block: ".kX .a{background:#fff}", ".kX tr{height:1px}".
struct Rules {
    std::map<std::string, Colour> classes;
    int rowHeight = -1;
};

Rules parseRules(const std::string& text)
{
    Rules rules;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t open = text.find('{', start), close = text.find('}', open);
        const std::string selector = text.substr(start, open - start), body = text.substr(open + 1, close - open - 1);
        const std::string target = selector.substr(selector.find(' ') + 1);
        if (target == "tr")
            rules.rowHeight = std::stoi(body.substr(body.find(':') + 1));
        else if (target[0] == '.' && body.starts_with("background:"))
            rules.classes[target.substr(1)] = parseColour(body.substr(11));
        else
            throw std::runtime_error("unknown rule " + selector + "{" + body + "}");
        start = close + 1;
    }
    return rules;
}

std::unique_ptr<Table> parseTable(Reader& reader, const Tag& start, const Rules& rules)
{
    auto table = std::make_unique<Table>();
    table->attributes = start.written;
    if (start.attributes.contains("bgcolor"))
        table->ground = parseColour(start.attributes.at("bgcolor"));
    std::vector<int> spannedUntil; // per grid column: the first row it is free again
    int row = -1, column = 0;
    Tag tag;
    while (reader.next(tag)) {
        if (tag.name == "/table")
            return table;
        if (tag.name == "col") {
            for (int i = number(tag.attributes, "span", 1); i > 0; --i)
                table->widths.push_back(number(tag.attributes, "width", -1));
        } else if (tag.name == "tr") {
            ++row;
            column = 0;
            int height = number(tag.attributes, "height", rules.rowHeight);
            if (tag.attributes.contains("style"))
                height = std::stoi(tag.attributes.at("style").substr(sizeof "height:" - 1));
            table->heights.push_back(height);
        } else if (tag.name == "td") {
            if (table->widths.empty()) // no <col>: one column as wide as the table
                table->widths.push_back(number(start.attributes, "width", -1));
            spannedUntil.resize(table->widths.size(), 0);
            while (column < static_cast<int>(spannedUntil.size()) && spannedUntil[static_cast<std::size_t>(column)] > row)
                ++column;
            Cell cell;
            cell.column = column;
            cell.row = row;
            cell.columns = number(tag.attributes, "colspan", 1);
            cell.rows = number(tag.attributes, "rowspan", 1);
            cell.width = number(tag.attributes, "width", -1);
            cell.height = number(tag.attributes, "height", -1);
            if (tag.attributes.contains("bgcolor"))
                cell.colour = parseColour(tag.attributes.at("bgcolor"));
            else if (tag.attributes.contains("class"))
                cell.colour = rules.classes.at(tag.attributes.at("class"));
            for (int c = column; c < column + cell.columns && c < static_cast<int>(spannedUntil.size()); ++c)
                spannedUntil[static_cast<std::size_t>(c)] = row + cell.rows;
            column += cell.columns;
            table->cells.push_back(std::move(cell));
        } else if (tag.name == "table") {
            table->cells.back().inner = parseTable(reader, tag, rules);
        }
    }
    throw std::runtime_error("table not closed");
}

int sum(const std::vector<int>& sizes, int from, int count)
{
    int total = 0;
    for (int i = from; i < from + count && i < static_cast<int>(sizes.size()); ++i)
        total += sizes[static_cast<std::size_t>(i)];
    return total;
}

void paint(const Table& table, int left, int top, ReadTable& out)
{
    out.tables.push_back({static_cast<int>(table.widths.size()), static_cast<int>(table.heights.size()),
                          sum(table.widths, 0, static_cast<int>(table.widths.size())),
                          sum(table.heights, 0, static_cast<int>(table.heights.size())), table.attributes});
    Raster& picture = out.picture;
    const auto fill = [&](int x0, int y0, int w, int h, Colour colour, bool isCell) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                if (x >= picture.width() || y >= picture.height())
                    continue;
                const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width()) + static_cast<std::size_t>(x);
                if (isCell) {
                    out.cellsOverlapping += out.covered[at];
                    out.covered[at] = true;
                }
                picture.setPixel(x, y, colour);
            }
    };
    const TableShape shape = out.tables.back();
    fill(left, top, shape.width, shape.height, table.ground == invalidColour ? pageShowsThrough : table.ground, false);
    for (const Cell& cell : table.cells) {
        const int x = left + sum(table.widths, 0, cell.column), y = top + sum(table.heights, 0, cell.row);
        const int w = sum(table.widths, cell.column, cell.columns), h = sum(table.heights, cell.row, cell.rows);
        out.cellsOfWrongSize += (cell.width >= 0 && cell.width != w) || (cell.height >= 0 && cell.height != h);
        out.cellsWithoutSize += cell.width < 0 || cell.height < 0;
        if (cell.inner)
            paint(*cell.inner, x, y, out);
        else
            fill(x, y, w, h, cell.colour == invalidColour ? (table.ground == invalidColour ? pageShowsThrough : table.ground) : cell.colour, true);
    }
}

} // namespace

ReadTable readTable(const std::string& html, int width, int height)
{
    ReadTable result;
    result.picture = Raster(width, height, invalidColour);
    result.covered.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    Reader reader(html);
    Rules rules;
    Tag tag;
    int top = 0;
    while (reader.next(tag)) {
        if (tag.name == "style") {
            rules = parseRules(reader.text());
        } else if (tag.name == "table") {
            const std::unique_ptr<Table> table = parseTable(reader, tag, rules);
            paint(*table, 0, top, result);
            top += result.tables.back().height;
        }
    }
    return result;
}

} // namespace corvalen::test
