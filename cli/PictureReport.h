#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fit/BudgetSearch.h"

namespace corvalen::cli {

// What --report tells about one written picture.
struct PictureReport {
    std::string layout;
    int width = 0;  // as written
    int height = 0;
    int scale = 1;  // each pixel drawn as a scale x scale square
    std::uint64_t colours = 0;
    std::uint64_t cells = 0;
    std::uint64_t bytes = 0;
};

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
};

// "classic, 320 x 200, 48 colours, 1 204 cells, 79 412 bytes", at a scale
// "email, 320 x 200 drawn 1280 x 800, ...", and with a budget
// "; within 80 000 bytes: 4 318 colours -> 48, 100 %, 31.2 dB", or fitted at
// the size drawn "; within 80 000 bytes: 4 318 colours -> 48, drawn 480 x 360,
// smallest block 2 x 3, 35.3 dB".
std::string reportLine(const PictureReport& report, const std::optional<BudgetOutcome>& budget);

} // namespace corvalen::cli
