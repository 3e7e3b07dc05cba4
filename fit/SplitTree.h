#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "picture/Raster.h"

namespace corvalen {

struct BlockSize {
    int width = 1;
    int height = 1;
};

// Cuts a picture into rectangles of one colour, small where it has detail
// and large where it is flat, at its own size. Each cut splits one rectangle
// in two, across or down, where that removes most squared error; the cut
// that removes most of all goes first (every cut adds about one cell to a
// table). The order is kept, so that any number of the first cuts gives a
// partition and a search can try many without cutting again. Each rectangle
// takes the mean of its opaque pixels, or shows the page when most of its
// pixels do (a rectangle mixing the two pays for the pixels it gets wrong
// as for the largest error, so it is cut first).
//
// A rectangle's best cut is found from its pixels summed per column and per
// row, a pass over it; a side longer than mostCutPlaces pixels is summed in
// that many equal groups, so the working set stays bounded however long a
// picture is. Memory: bytesPerCut a cut; the picture is only read.
class SplitTree {
public:
    static constexpr int mostCutPlaces = 2048;

    // The picture uncut, one rectangle; its first cut chosen.
    explicit SplitTree(const Raster& picture);

    // Makes cuts until there are `cuts`, or no cut removes any error.
    void grow(std::size_t cuts);

    // How many cuts were made.
    std::size_t cuts() const { return order_.size(); }
    // False once every rectangle is of one colour.
    bool canGrow() const { return !heap_.empty(); }

    // The picture as drawn after the first `cuts` cuts: every pixel of a
    // rectangle its colour, passed through recolour when given. Fills
    // target, which must be the picture's size.
    void render(std::size_t cuts, Raster& target, const std::function<Colour(Colour)>& recolour = {}) const;

    // The rectangles' colours after the first `cuts` cuts, each with its pixels.
    std::vector<std::pair<Colour, double>> colours(std::size_t cuts) const;

    // The smallest rectangle (by its pixels) after the first `cuts` cuts.
    BlockSize smallestBlock(std::size_t cuts) const;

    // What a cut holds at most: two more rectangles, their places in the
    // queue, with room for the vectors' growth.
    static constexpr std::size_t bytesPerCut = 768;

    struct Stats {
        std::uint64_t sums[3] = {0, 0, 0}; // red, green, blue of the opaque pixels
        std::uint64_t squares = 0;         // of every channel of the opaque pixels
        std::uint32_t opaque = 0;
        std::uint32_t transparent = 0;
        std::uint64_t keptSums[3] = {0, 0, 0}; // the colours transparent pixels keep
    };

private:
    struct Node {
        int left, top, right, bottom;
        std::uint32_t parentCut; // the cut that made it; none for the root
        std::uint32_t ownCut;    // when it is cut itself; none while a leaf
        bool across;             // its best cut is a vertical line (else a horizontal one)
        int cutAt;               // the column or row the second part starts at
        Stats stats;
        Stats firstPart; // of the part left of (or above) the cut
    };

    void consider(std::uint32_t node);
    void sumRows(const Node& node, int top, int bottom, std::vector<Stats>& columns, std::vector<Stats>& rows) const;

    const Raster& picture_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> order_; // nodes, in the order they were cut
    struct Candidate {
        double gain;
        std::uint32_t node;
        bool operator<(const Candidate& other) const
        {
            return gain < other.gain || (gain == other.gain && node > other.node);
        }
    };
    std::vector<Candidate> heap_;
};

} // namespace corvalen
