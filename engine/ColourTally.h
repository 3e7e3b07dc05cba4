#pragma once

#include <cstdint>
#include <vector>

#include "Raster.h"

namespace corvalen {

struct ColourCount {
    Colour colour = 0;
    std::uint32_t count = 0;
};

// How often each colour occurs, for any number of colours in linear time and
// sequential memory access: the colours are collected as they come and
// counted once, after a radix sort (a photo has a colour per pixel, and a
// table indexed by colour would miss the cache on nearly every one).
class ColourTally {
public:
    void add(Colour colour) { colours_.push_back(colour); }

    // Every colour added, with how often, in increasing colour order. Empties
    // the tally.
    std::vector<ColourCount> counted();

private:
    std::vector<Colour> colours_;
};

// The colour counted most often, the lowest of those; 0 when there is none.
Colour commonest(const std::vector<ColourCount>& counts);

} // namespace corvalen
