#pragma once

#include "engine/RowSource.h"
#include "engine/TableOptions.h"
#include "picture/ByteSink.h"
#include "picture/Raster.h"

namespace corvalen {

// The compact layout: the smallest fragment browsers draw exactly. Blocks of
// one colour become cells of a table whose grid lines fall only where a
// block starts; the commonest colour is the table's own, blocks of it on the
// right edge are left out, frequent colours are named by classes that a
// style block scoped to this picture's table defines, short colour forms,
// no quotes, no optional end tags. Two passes over the raster, text streamed;
// the first surveys a source still being decoded as its rows come.
void writeCompactTable(const RowSource& source, const TableOptions& options, ByteSink& sink,
                       const RowsEncoded& rowsEncoded);

} // namespace corvalen
