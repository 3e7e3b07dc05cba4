#pragma once

#include <cstdint>
#include <vector>

#include "PixelAllocator.h"
#include "Raster.h"

namespace corvalen {

// How often each colour occurs, for any number of colours in linear time: a
// counter for every one of the 2^24 colours, in zeroed memory the system only
// provides where a colour is counted, and the list of colours seen.
class ColourCounts {
public:
    ColourCounts() : counts_(std::size_t{1} << 24) {}

    void add(Colour colour)
    {
        std::uint32_t& count = counts_[colour & 0xFFFFFFu];
        if (count++ == 0)
            seen_.push_back(colour);
    }
    std::uint32_t count(Colour colour) const { return counts_[colour & 0xFFFFFFu]; }
    // Every colour counted, in the order first seen.
    const std::vector<Colour>& colours() const { return seen_; }

private:
    std::vector<std::uint32_t, PixelAllocator<std::uint32_t>> counts_;
    std::vector<Colour> seen_;
};

} // namespace corvalen
