#pragma once

#include "engine/RowSource.h"
#include "engine/TableOptions.h"
#include "picture/ByteSink.h"
#include "picture/Raster.h"

namespace corvalen {

// The conversion entry: writes the table text (every line followed by CR LF)
// to sink as it is made. Rows are encoded on every core in batches and
// written in order; equal neighbouring rows merge by rowspan and the empty
// rows this leaves gather on one line. Holds the raster's rows it reads and a
// few batches of text, never the whole text, whatever the picture's size.
// The options' layout chooses the writer; the classic layout is the default.
// Rows of a source still being decoded are read once they are final; the
// listener, when set, is told the rows written.
// Transparent pixels become cells without a colour, in tables without one,
// so that the page shows through; the classic layout alone draws them as the
// colour they keep.
// With an alt text the table goes in a block announced as one image.
void writeTable(const RowSource& source, const TableOptions& options, ByteSink& sink,
                const RowsEncoded& rowsEncoded = {});

} // namespace corvalen
