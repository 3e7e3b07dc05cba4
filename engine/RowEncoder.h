#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/HtmlStream.h"
#include "engine/TableOptions.h"
#include "picture/ByteSink.h"
#include "picture/Raster.h"

namespace corvalen {

// With fixedLayout, browsers take column widths from the <col> elements alone;
// presentation tells screen readers the table is layout, not data; darkGuard
// keeps its colours in a reader's dark mode.
std::string tableHeadLine(long long width, long long height, bool fixedLayout, bool presentation, bool darkGuard);
std::string tableFootLine();

// The exact layout alone gives every pixel column a <col> and cuts spans at
// HTML's limits.
inline bool drawsExactColumns(TableLayout layout) { return layout == TableLayout::exact; }

// The cells of one pixel row, one per maximal run of equal colours (cut at
// htmlMaxColspan in the exact-columns layout), each with the rowspan of the
// block of equal rows it opens; a run of transparent pixels has no colour. Written piece by piece into caller's memory,
// so that a row of any width needs only a bounded buffer.
class RowCells {
public:
    // The longest cell: rowspan and colspan of ten digits each.
    static constexpr std::size_t maxCellLength = 80;

    RowCells(std::span<const Colour> row, std::size_t rowspan, bool exactColumns);

    bool done() const { return pixel_ == end_; }
    // Writes cells while at least maxCellLength bytes are left before limit;
    // returns the end of what it wrote.
    char* write(char* out, const char* limit);

private:
    inline char* writeCell(char* out, std::size_t span, Colour colour) const;

    const Colour* pixel_;
    const Colour* end_;
    const Colour* runEnd_;
    std::size_t maxSpan_;
    char opening_[32]; // "<td " or "<td rowspan=\"N\" "
    std::size_t openingLength_;
};

// The most a row line "<tr>" cells "</tr>" of this many pixels can take.
std::size_t maxRowLineLength(std::size_t width);

// Writes the row line (without its line break) into out, which must hold
// maxRowLineLength(row.size()) bytes; returns the end of what it wrote.
char* writeRowLine(std::span<const Colour> row, std::size_t rowspan, bool exactColumns, char* out);

// Writes the row line to sink in pieces of at most about a megabyte.
void streamRowLine(std::span<const Colour> row, std::size_t rowspan, bool exactColumns, ByteSink& sink);

// Writes text count times to sink without holding more than a small buffer.
void writeRepeated(std::string_view text, std::size_t count, ByteSink& sink);

// One <col> per pixel column, scale pixels wide (exact-columns layout only), streamed.
void writeColumnGroup(int width, int scale, ByteSink& sink);

} // namespace corvalen
