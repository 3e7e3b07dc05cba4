#pragma once

#include "engine/RowSource.h"
#include "engine/TableOptions.h"
#include "picture/ByteSink.h"
#include "picture/Raster.h"

namespace corvalen {

// Outlook for Windows lays mail out with Word, which keeps at most this many
// columns in a table and splits a table taller than about 1790 pixels.
inline constexpr int emailMaxGridColumns = 63;
inline constexpr int emailMaxTableRows = 1700;
// Mail transport breaks lines longer than 998 bytes.
inline constexpr std::size_t emailMaxLineLength = 900;

// The email layout: what mail readers draw exactly, Outlook's Word engine
// included. Blocks of one colour become cells with their pixel size and
// colour in attributes on every cell; the picture is cut into bands at most
// emailMaxTableRows pixels high as drawn (fewer picture rows at a scale),
// stacked, and each band into tables of at most emailMaxGridColumns grid
// columns, side by side in a table of their own.
// No class, no style block, pure ASCII, short lines.
void writeEmailTable(const Raster& raster, const TableOptions& options, ByteSink& sink, const RowsEncoded& rowsEncoded);

} // namespace corvalen
