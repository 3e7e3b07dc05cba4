#pragma once

#include <vector>

namespace corvalen {

// The grid lines along one axis of a table laid over a part of a picture:
// marked pixel positions start a grid column (or row). Answers how many grid
// columns a span of pixels covers and how wide each grid column is.
class GridLines {
public:
    // Positions first to end - 1; first is always a line.
    GridLines(int first, int end);

    void mark(int position) { marked_[static_cast<std::size_t>(position - first_)] = 1; }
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
    int before(int position) const { return prefix_[static_cast<std::size_t>(position - first_)]; }

    int first_;
    int end_;
    std::vector<unsigned char> marked_;
    std::vector<int> prefix_;
};

} // namespace corvalen
