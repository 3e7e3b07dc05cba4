#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/TableOptions.h"

namespace corvalen::convert {

// What fitting a byte budget did to a picture.
struct BudgetOutcome {
    std::uint64_t maxBytes = 0;
    std::uint64_t originalColours = 0;
    std::uint64_t colours = 0; // as written
    int scaleEighths = 8;
    double closeness = 0; // peak signal-to-noise against the original, dB
    bool changed = false;
    bool inBlocks = false;      // drawn at its own size in rectangles of one colour
    int smallestBlockWidth = 1; // the smallest of them, in the picture's pixels
    int smallestBlockHeight = 1;
    std::uint64_t bytes = 0; // the table as fitted
};

// What one conversion did: the figures its report tells.
struct ConversionOutcome {
    TableLayout layout = TableLayout::classic;
    int scale = 1;
    int width = 0; // the picture as written, in its own pixels
    int height = 0;
    // Counted with a report only.
    std::uint64_t colours = 0;
    std::uint64_t cells = 0;
    std::uint64_t bytes = 0;
    // With a budget, when it changed the picture or a report is wanted.
    std::optional<BudgetOutcome> budget;
    // Of a file cut short, the rows that came whole out of pictureHeight.
    std::optional<int> wholeRowsOfCut;
    int pictureHeight = 0;
    // Reading, decoding, fitting, encoding and writing.
    std::chrono::milliseconds elapsed{0};
};

} // namespace corvalen::convert
