#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/TableOptions.h"
#include "fit/FitProgress.h"
#include "fit/SplitTree.h"
#include "picture/Raster.h"

namespace corvalen {

// Fewest and most colours the search tries, and its smallest size.
inline constexpr int fewestBudgetColours = 2;
inline constexpr int mostBudgetColours = 256;
inline constexpr int smallestScaleEighths = 1;

// What the search settled on.
struct BudgetFit {
    Raster picture;                 // what to write (empty when keptOriginal)
    int scaleEighths = 8;           // its pixels, in eighths of the original's per side (blocks of 8 / scaleEighths)
    std::optional<int> colourLimit; // the palette size, when colours were reduced
    std::uint64_t bytes = 0;        // its table, as the layout writes it
    double closeness = std::numeric_limits<double>::infinity(); // peak signal-to-noise against the original, dB
    // Drawn at the original's size, as rectangles of one colour; the
    // smallest of them, in the original's pixels.
    bool inBlocks = false;
    BlockSize smallestBlock{};

    // The original fits as it is and was not copied: write it (fitOrKeep only).
    bool keptOriginal = false;

    bool changed() const { return scaleEighths != 8 || colourLimit.has_value() || inBlocks; }
    // What to write for the original this fitting was made of.
    const Raster& drawn(const Raster& original) const { return keptOriginal ? original : picture; }
};

// How a picture too large for its budget is made smaller.
enum class FitMethod {
    // The picture drawn smaller: sizes from the whole down to one eighth.
    // The classic layout, which states no sizes, takes it.
    shrink,
    // Drawn at its own size in blocks of one shrunk pixel each (7 and 8
    // pixels a side where the factor is not whole): the shrink search with
    // the drawn size kept. For comparison.
    uniformBlocks,
    // Drawn at its own size in rectangles of one colour, small where the
    // picture has detail (SplitTree), with the quantiser's colours. The
    // layouts that state sizes take it.
    rectangles,
};

// A side at some eighths of its length, rounded, at least 1 (in 64 bits: a
// side can be 2^30 pixels).
int scaledSide(int side, int eighths);

// The method the layout takes: the sizes it states keep the drawn size.
FitMethod fitMethodFor(const TableOptions& layout);

// Makes the picture's table fit in maxBytes as the given layout writes it.
// A picture that fits already comes back unchanged. Otherwise the method
// (by default the layout's own) makes it smaller:
//
// Shrinking and uniform blocks try the colours reduced to 2 up to 256 (or
// kept) at sizes from the whole down to one eighth in steps of one eighth;
// of those that fit, the one closest to the original (peakSignalToNoise)
// wins, the larger size on a tie. Sizes are measured by writing the table
// into a counter, never held; the colour count per size is found by binary
// search, and a size is skipped when its shrinking alone already loses more
// than the best setting found so far.
//
// Rectangles: see RectangleSearch.h.
//
// Checks first that the memory it needs is there ("Out of memory" if not);
// fails with the system's message when nothing the method tries fits.
// `progress`, when given, hears how far the search has come and may stop it
// (FitProgress.h).
BudgetFit fitToBudget(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes,
                      const FitProgress& progress = {});
BudgetFit fitToBudget(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes, FitMethod method,
                      const FitProgress& progress = {});

// fitToBudget, except that a picture that fits as it is is not copied: the
// result says keptOriginal, its picture is empty and drawn() gives the
// original. A table that fits then costs no second raster.
BudgetFit fitOrKeep(const Raster& picture, const TableOptions& layout, std::uint64_t maxBytes,
                    const FitProgress& progress = {});

} // namespace corvalen
