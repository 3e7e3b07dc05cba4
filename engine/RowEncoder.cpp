#include "RowEncoder.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "ColourNotation.h"

namespace corvalen {

namespace {

constexpr std::string_view cellOpen = "<td bgcolor=\"#";
constexpr std::string_view spanCellOpen = "<td colspan=\"";
constexpr std::string_view spanCellColour = "\" bgcolor=\"#";
constexpr std::string_view cellClose = "\"></td>";
// The longest cell: a colspan of ten digits.
constexpr std::size_t maxCellLength = spanCellOpen.size() + 10 + spanCellColour.size() + colourNotationLength + cellClose.size();

char* put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Builds one cell in a small buffer; no heap allocation per cell.
void appendCell(std::string& out, std::size_t span, Colour colour)
{
    char cell[maxCellLength];
    char* end = cell;
    if (span == 1) {
        end = put(end, cellOpen);
    } else {
        end = put(end, spanCellOpen);
        end = std::to_chars(end, cell + sizeof cell, span).ptr;
        end = put(end, spanCellColour);
    }
    writeColourNotation(colour, end);
    end = put(end + colourNotationLength, cellClose);
    out.append(cell, static_cast<std::size_t>(end - cell));
}

void appendRun(std::string& out, std::size_t length, Colour colour, const TableOptions& options)
{
    if (options.exactColumns) {
        for (; length > static_cast<std::size_t>(htmlMaxColspan); length -= htmlMaxColspan)
            appendCell(out, htmlMaxColspan, colour);
    }
    appendCell(out, length, colour);
}

// Most rows of real pictures need far less; this avoids regrowth on noisy ones.
std::size_t typicalRowCapacity(std::size_t width)
{
    return 9 + width * (cellOpen.size() + colourNotationLength + cellClose.size());
}

bool sameRow(std::span<const Colour> a, std::span<const Colour> b)
{
    return std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// Encodes every row in parallel. A row equal to the one above it is left
// unset: it encodes to the same text, which the caller reuses.
std::vector<std::optional<std::string>> encodeAllRows(const Raster& raster, const TableOptions& options, unsigned threads)
{
    const int height = raster.height();
    std::vector<std::optional<std::string>> rows(static_cast<std::size_t>(height));
    constexpr int rowsPerTask = 16;
    std::atomic<int> nextTask{0};
    auto work = [&] {
        for (;;) {
            const int first = nextTask.fetch_add(rowsPerTask);
            if (first >= height)
                return;
            for (int y = first; y < std::min(height, first + rowsPerTask); ++y) {
                if (y > 0 && sameRow(raster.row(y), raster.row(y - 1)))
                    continue;
                std::string text;
                encodeRow(raster.row(y), options, text);
                rows[static_cast<std::size_t>(y)] = std::move(text);
            }
        }
    };
    std::vector<std::jthread> helpers;
    for (unsigned i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
    return rows;
}

} // namespace

std::string tableHeadLine(int width, int height, bool fixedLayout)
{
    return "<table width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"" +
           (fixedLayout ? " style=\"table-layout:fixed\">" : ">");
}

std::string tableFootLine() { return "</table>"; }

std::string columnGroupLine(int width)
{
    constexpr std::string_view column = "<col width=\"1\">";
    std::string text = "<colgroup>";
    text.reserve(text.size() + column.size() * static_cast<std::size_t>(width) + 11);
    for (int x = 0; x < width; ++x)
        text += column;
    text += "</colgroup>";
    return text;
}

void encodeRow(std::span<const Colour> row, const TableOptions& options, std::string& out)
{
    out.reserve(out.size() + typicalRowCapacity(row.size()));
    out += "<tr>";
    const Colour* pixel = row.data();
    const Colour* const end = pixel + row.size();
    while (pixel != end) {
        const Colour colour = *pixel;
        const Colour* runEnd = pixel + 1;
        while (runEnd != end && *runEnd == colour)
            ++runEnd;
        appendRun(out, static_cast<std::size_t>(runEnd - pixel), colour, options);
        pixel = runEnd;
    }
    out += "</tr>";
    // Flat rows use a sliver of the room reserved above; do not keep it.
    if (out.capacity() > 2 * out.size())
        out.shrink_to_fit();
}

void encodeRows(const Raster& raster, const TableOptions& options, unsigned threads, LineConsumer& next)
{
    next.line(tableHeadLine(raster.width(), raster.height(), options.exactColumns));
    if (options.exactColumns)
        next.line(columnGroupLine(raster.width()));
    // Small pictures are not worth a thread.
    constexpr std::size_t parallelFromPixels = 1 << 16;
    const std::size_t pixels = static_cast<std::size_t>(raster.width()) * static_cast<std::size_t>(raster.height());
    if (threads > 1 && pixels >= parallelFromPixels) {
        std::vector<std::optional<std::string>> rows = encodeAllRows(raster, options, threads);
        std::string previous;
        for (std::size_t y = 0; y < rows.size(); ++y) {
            if (rows[y])
                previous = std::move(*rows[y]);
            const bool repeatedBelow = y + 1 < rows.size() && !rows[y + 1];
            next.line(repeatedBelow ? std::string(previous) : std::move(previous));
            if (options.rowsEncoded)
                options.rowsEncoded(static_cast<int>(y) + 1);
        }
    } else {
        for (int y = 0; y < raster.height(); ++y) {
            std::string text;
            encodeRow(raster.row(y), options, text);
            next.line(std::move(text));
            if (options.rowsEncoded)
                options.rowsEncoded(y + 1);
        }
    }
    next.line(tableFootLine());
}

void encodeRows(const Raster& raster, LineList& lines)
{
    LineListAppender out(lines);
    encodeRows(raster, TableOptions{}, 1, out);
}

} // namespace corvalen
