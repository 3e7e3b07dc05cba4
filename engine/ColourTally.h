#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "picture/Raster.h"

namespace corvalen {

struct ColourCount {
    Colour colour = 0;
    std::uint32_t count = 0;
};

// How often each colour occurs, for any number of colours in linear time and
// sequential memory access: the colours are collected as they come and
// counted once, after a radix sort (a photo has a colour per pixel, and a
// table indexed by colour would miss the cache on nearly every one).
// A transparent colour is not counted, only noted.
class ColourTally {
public:
    void add(Colour colour)
    {
        if (isTransparent(colour))
            anyTransparent_ = true;
        else
            colours_.push_back(colour);
    }

    // Every colour added, with how often, in increasing colour order. Empties
    // the count, not the note of transparency.
    std::vector<ColourCount> counted();
    bool anyTransparent() const { return anyTransparent_; }

private:
    std::vector<Colour> colours_;
    bool anyTransparent_ = false;
};

// The colour a table of the tallied cells takes, so that its cells of that
// colour need no attribute: the commonest, the lowest of those. None when a
// cell is transparent (it must show the page, not the table) or there is no
// colour.
std::optional<Colour> tableColour(const std::vector<ColourCount>& counts, bool anyTransparent);

} // namespace corvalen
