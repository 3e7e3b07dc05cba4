#pragma once

#include <span>
#include <string>

#include "LineSinks.h"
#include "Raster.h"
#include "TableOptions.h"

namespace corvalen {

// With fixedLayout (the exact layout) the table takes its column widths from
// the <col> elements alone, as WebKit needs to draw it exactly.
std::string tableHeadLine(int width, int height, bool fixedLayout = false);
std::string tableFootLine();
// One one-pixel <col> per pixel column (exact-columns layout only).
std::string columnGroupLine(int width);

// Appends "<tr>", one cell per maximal run of equal colours, "</tr>" to out.
void encodeRow(std::span<const Colour> row, const TableOptions& options, std::string& out);

// Row encoding as a stage: the head line, one line per pixel row from the top,
// the foot line, handed to next in order. With threads > 1 the rows are
// encoded in parallel first (rows are independent); with 1 the stage streams
// and holds one encoded row at a time.
void encodeRows(const Raster& raster, const TableOptions& options, unsigned threads, LineConsumer& next);

// Appends the H + 2 encoded lines to a list.
void encodeRows(const Raster& raster, LineList& lines);

} // namespace corvalen
