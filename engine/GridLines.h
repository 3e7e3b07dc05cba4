#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace corvalen {

// The grid lines along one axis of a table laid over a part of a picture:
// marked pixel positions start a grid column (or row). Answers how many grid
// columns a span of pixels covers and how wide each grid column is.
// A bit a position and a running count every 64 of them: under a fifth of
// a byte a pixel column, so that a picture a billion pixels wide and one
// high costs little beside its raster.
class GridLines {
public:
    // Positions first to end - 1; first is always a line.
    GridLines(int first, int end);

    void mark(int position)
    {
        const auto at = static_cast<std::uint64_t>(position - first_);
        marked_[at >> 6] |= std::uint64_t{1} << (at & 63);
    }
    // Call once every line is marked, before the questions below.
    void seal();

    // Grid columns that start within from..to - 1.
    int linesWithin(int from, int to) const { return before(to) - before(from); }
    int count() const { return before(end_); }
    // The width of every grid column, left to right, drawn scale pixels to a
    // picture's pixel (64 bits: the widest picture at the largest scale
    // passes 2^31).
    std::vector<long long> sizes(int scale = 1) const;

private:
    // Lines before the position.
    int before(int position) const
    {
        const auto at = static_cast<std::uint64_t>(position - first_);
        const std::size_t word = at >> 6;
        const std::uint64_t below = (std::uint64_t{1} << (at & 63)) - 1;
        return counted_[word] + ((at & 63) == 0 ? 0 : std::popcount(marked_[word] & below));
    }

    int first_;
    int end_;
    std::vector<std::uint64_t> marked_;
    std::vector<int> counted_; // lines before each word of marked_
};

} // namespace corvalen
