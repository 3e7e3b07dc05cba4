#pragma once

#include <functional>
#include <string>

namespace corvalen {

// HTML caps these spans; past them a browser breaks the row or the block.
inline constexpr int htmlMaxColspan = 1000;
inline constexpr int htmlMaxRowspan = 65534;

// How the picture is laid out as HTML. Classic: the table as it always was.
// Exact: classic plus one-pixel columns and fixed table layout, so browsers
// draw every pixel. Compact: the smallest fragment browsers draw exactly.
// Email: what mail readers draw exactly, Outlook's Word engine included.
enum class TableLayout { classic, exact, compact, email };

struct TableOptions {
    TableLayout layout = TableLayout::classic;
    // Browser-exact layout: a one-pixel <col> per column, runs cut at
    // htmlMaxColspan and blocks of equal rows at htmlMaxRowspan. Off, the
    // output is the classic table, byte for byte. The exact layout sets it.
    bool exactColumns = false;
    // Every pixel drawn as a square of this many pixels a side (1 or more): only the
    // sizes written grow, the cells stay the same (spans count cells, so
    // their caps are unchanged). The classic table has no cell sizes; its
    // width and height grow, but browsers do not draw it exactly.
    int scale = 1;
    // Announces the fragment as one image with this text (UTF-8). Empty: the
    // exact, compact and email tables tell screen readers that they are
    // layout only, and the classic table is as it always was.
    std::string alt;
    // Told how many pixel rows are written so far, after every row or block
    // of equal rows, in order; for a progress display. Changes nothing in the output.
    std::function<void(int rowsEncoded)> rowsEncoded;
    // For a raster still being filled from the top while it is converted:
    // waits until at least its first `rows` rows hold their final pixels and
    // returns how many do. A failure it throws ends the conversion. Unset,
    // the whole raster is ready.
    std::function<int(int rows)> awaitRows;
};

} // namespace corvalen
