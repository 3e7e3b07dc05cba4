#pragma once

#include "ByteSink.h"
#include "LineList.h"
#include "Raster.h"
#include "TableOptions.h"

namespace corvalen {

// The conversion entry: row encoding, row merging and empty-row collapse, in
// that order, appending the finished lines to an empty list. Uses every core.
void convert(const Raster& raster, LineList& lines);

// The same three stages, streamed: writes the joined text to sink as rows are
// encoded, holding only the raster, two encoded rows and the sink's buffer.
// With default options the bytes are exactly those of convert(); the options'
// layout chooses the writer.
void writeTable(const Raster& raster, const TableOptions& options, ByteSink& sink);

} // namespace corvalen
