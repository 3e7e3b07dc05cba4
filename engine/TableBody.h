#pragma once

#include "engine/RowSource.h"
#include "engine/TableOptions.h"
#include "picture/ByteSink.h"
#include "picture/Raster.h"

namespace corvalen {

// The table's rows, each line followed by CR LF: encoded on every core in
// batches and written in order. Equal neighbouring rows merge into their
// first row by rowspan, and the empty rows this leaves gather on one line.
// A row wider than a batch is streamed in pieces, so whatever the picture's
// size only the raster and a few batches of text are held.
void writeTableBody(const RowSource& source, const TableOptions& options, ByteSink& sink, const RowsEncoded& rowsEncoded);

} // namespace corvalen
