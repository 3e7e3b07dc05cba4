#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "picture/Raster.h"

namespace corvalen {

// Cuts a picture into rectangles of one colour, small where it has detail
// and large where it is flat, at its own size. The picture is covered by a
// square of a power of two a side, cut into quarters again and again (pieces
// outside the picture dropped), so every cut falls on a line many rectangles
// share: a table's grid gains few lines. The cuts are made greedily, the one
// that removes most squared error first; the order is kept, so that any
// number of the first cuts gives a partition and a search can try many
// without cutting again. Each rectangle takes the mean of its opaque pixels,
// or shows the page when most of its pixels do.
//
// Memory: at most maxCuts cuts of bytesPerCut; the picture is only read.
class SplitTree {
public:
    SplitTree(const Raster& picture, std::size_t maxCuts);

    // How many cuts were made (fewer than asked when the picture ran out of detail).
    std::size_t cuts() const { return popOrder_.size(); }

    // The picture as drawn after the first `cuts` cuts: every pixel of a
    // rectangle its colour, passed through recolour when given. Fills
    // target, which must be the picture's size.
    void render(std::size_t cuts, Raster& target, const std::function<Colour(Colour)>& recolour = {}) const;

    // The rectangles' colours after the first `cuts` cuts, each with its pixels.
    std::vector<std::pair<Colour, double>> colours(std::size_t cuts) const;

    // The side of the smallest rectangle after the first `cuts` cuts (its shorter side).
    int smallestSide(std::size_t cuts) const;

    // What a cut holds at most: three more rectangles, their places in the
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
    // How a box is cut: in two halves side by side or one above the
    // other, or in quarters.
    enum class Cut : std::uint8_t { none, across, down, quarters };

    struct Node {
        int left, top, right, bottom; // clipped to the picture
        int boxWidth, boxHeight;      // of the aligned box it stands for, powers of two
        std::uint32_t parentCut;      // the cut that made it; none for the root
        std::uint32_t ownCut;         // when it is cut itself; none while a leaf
        Cut cut;                      // the cut it takes when its turn comes
        Stats stats;
    };

    static Node shrunkBox(Node node);
    std::array<Node, 4> quartersOf(const Node& node) const;
    static std::vector<Node> piecesOf(const std::array<Node, 4>& quarters, Cut cut);
    std::vector<Node> childrenOf(const Node& node, Cut cut) const;
    void consider(std::uint32_t node);

    const Raster& picture_;
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> popOrder_; // nodes, in the order they were cut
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
