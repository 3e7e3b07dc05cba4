#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/TableOptions.h"
#include "picture/Raster.h"

namespace corvalen {

// Fewest and most colours the search tries, and its smallest size.
inline constexpr int fewestBudgetColours = 2;
inline constexpr int mostBudgetColours = 256;
inline constexpr int smallestScaleEighths = 1;

// What the search settled on.
struct BudgetFit {
    Raster picture;                 // what to write
    int scaleEighths = 8;           // its size, in eighths of the original's
    std::optional<int> colourLimit; // the palette size, when colours were reduced
    std::uint64_t bytes = 0;        // its table, as the layout writes it
    double closeness = std::numeric_limits<double>::infinity(); // peak signal-to-noise against the original, dB

    bool changed() const { return scaleEighths != 8 || colourLimit.has_value(); }
};

// Makes the picture's table fit in maxBytes as the given layout writes it.
// A picture that fits already comes back unchanged. Otherwise the settings
// tried are the colours reduced to 2 up to 256 (or kept) at sizes from the
// whole down to one eighth in steps of one eighth; of those that fit, the one
// closest to the original (peakSignalToNoise) wins, the larger size on a tie.
// Sizes are measured by writing the table into a counter, never held; the
// colour count per size is found by binary search, and a size is skipped when
// its shrinking alone already loses more than the best setting found so far.
// Fails with the system's message when not even 2 colours at one eighth fit.
BudgetFit fitToBudget(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes);

} // namespace corvalen
