#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "picture/Raster.h"

namespace corvalen {

struct ColourCount {
    Colour colour = 0;
    std::uint32_t count = 0;
};

// How often each colour occurs, for any number of colours in linear time:
// the colours are collected as they come and counted once, after a radix
// sort. Past a million colours (a photo has nearly one a pixel) a bit a
// colour notes those seen (2 MiB, mostly in the processor's cache), and
// only the colours seen again are collected: the list and its sort follow
// the repeats, not the cells. A transparent colour is not counted, only noted.
class ColourTally {
public:
    void add(Colour colour)
    {
        if (isTransparent(colour)) {
            anyTransparent_ = true;
        } else if (seen_.empty()) {
            colours_.push_back(colour);
            if (colours_.size() == collectedAtMost)
                noteSeenColours();
        } else {
            noteSeen(colour);
        }
    }

    // The colours added at least `fewest` times, with how often, in
    // increasing colour order, and the commonest colour (the lowest of those)
    // whatever its count, so that tableColour finds it. Empties the count,
    // not the note of transparency. A photo has a colour a pixel: a list of
    // only those that matter saves a list as long as the picture.
    std::vector<ColourCount> counted(std::uint32_t fewest = 1);
    bool anyTransparent() const { return anyTransparent_; }

private:
    static constexpr std::size_t collectedAtMost = std::size_t{1} << 20;

    void noteSeenColours();
    void noteSeen(Colour colour)
    {
        std::uint64_t& word = seen_[colour >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (colour & 63);
        if ((word & bit) != 0) {
            colours_.push_back(colour); // seen before: a repeat
            return;
        }
        word |= bit;
        lowest_ = std::min(lowest_, colour);
    }

    // Every colour added; once seen_ is in use, only the repeats.
    std::vector<Colour> colours_;
    std::vector<std::uint64_t> seen_; // a bit a 24-bit colour, once in use
    Colour lowest_ = invalidColour;   // of the colours seen
    bool anyTransparent_ = false;
};

// The colour a table of the tallied cells takes, so that its cells of that
// colour need no attribute: the commonest, the lowest of those. None when a
// cell is transparent (it must show the page, not the table) or there is no
// colour.
std::optional<Colour> tableColour(const std::vector<ColourCount>& counts, bool anyTransparent);

} // namespace corvalen
