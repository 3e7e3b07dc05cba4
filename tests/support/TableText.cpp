/*
 * Helpers for tests on the engine's table output: the text writeTable produces for a raster, a
 * count of its cells, and its CR LF lines.
 */
#include "TableText.h"

#include <stdexcept>

#include "engine/Conversion.h"
#include "picture/ByteSink.h"

namespace corvalen::test {

std::string tableText(const Raster& raster, const TableOptions& options)
{
    StringSink sink;
    writeTable(raster, options, sink);
    return sink.text();
}

std::string tableText(const Raster& raster, TableLayout layout, int scale, const std::string& alt)
{
    return tableText(raster, TableOptions::checked(layout, scale, alt));
}

std::size_t cellsIn(std::string_view text)
{
    std::size_t cells = 0;
    // Each match restarts the search one past it, so "<tr><td>a<td>b" counts 2.
    for (std::size_t at = text.find("<td"); at != text.npos; at = text.find("<td", at + 1))
        ++cells;
    return cells;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Leftover text means the last line lacked CR LF: "a\r\nb" throws, while "a\r\nb\r\n" gives
    // {"a", "b"}.
    if (start != text.size())
        throw std::runtime_error("text does not end with CR LF");
    return lines;
}

} // namespace corvalen::test
