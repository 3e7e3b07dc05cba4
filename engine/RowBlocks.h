#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "picture/Raster.h"

namespace corvalen {

// A block of equal consecutive pixel rows: its first row carries the block's
// height as rowspan, the others become empty rows.
struct RowBlock {
    int firstRow = 0;
    std::size_t rows = 0;
};

// The raster's blocks of equal rows from the top, in order. A row's text is a
// function of its pixels alone, so equal row lines are exactly equal pixel
// rows: blocks are found by comparing pixels, before any text exists.
class RowBlocks {
public:
    // maxRows caps a block (0: no cap); the rows past it start the next block.
    // With classicColours, a transparent pixel equals the colour the classic
    // layout draws for it. awaitRows, when set, is asked before a row is first
    // read (see RowSource::AwaitRows).
    RowBlocks(const Raster& raster, std::size_t maxRows, bool classicColours = false,
              std::function<int(int rows)> awaitRows = {});

    std::optional<RowBlock> next();

private:
    bool ready(int row);
    bool sameRow(std::span<const Colour> a, std::span<const Colour> b) const;

    const Raster& raster_;
    std::size_t maxRows_;
    bool classicColours_;
    std::function<int(int rows)> awaitRows_;
    int readyRows_;
    int nextRow_ = 0;
};

} // namespace corvalen
