#include "fit/SplitTree.h"

#include <algorithm>
#include <array>
#include <limits>

namespace corvalen {

namespace {

constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

// What a pixel drawn as the page instead of a colour (or the other way
// round) counts as: the largest error a pixel can have.
constexpr double mismatchError = 3.0 * 255 * 255;

// Cutting a rectangle with no error left to remove still pays when its
// quarters differ inside; a small share of its error keeps it in the queue.
constexpr double errorShare = 1e-3;

using Stats = SplitTree::Stats;

void add(Stats& stats, Colour pixel)
{
    const unsigned channels[] = {pixel & 0xFFu, pixel >> 8 & 0xFFu, pixel >> 16 & 0xFFu};
    if (isTransparent(pixel)) {
        for (int c = 0; c < 3; ++c)
            stats.keptSums[c] += channels[c];
        ++stats.transparent;
        return;
    }
    for (int c = 0; c < 3; ++c) {
        stats.sums[c] += channels[c];
        stats.squares += channels[c] * channels[c];
    }
    ++stats.opaque;
}

// The squared error of drawing the rectangle in its one colour.
double errorOf(const Stats& stats)
{
    double error = 0;
    if (stats.opaque > 0) {
        error = static_cast<double>(stats.squares);
        for (int c = 0; c < 3; ++c)
            error -= static_cast<double>(stats.sums[c]) * static_cast<double>(stats.sums[c]) / stats.opaque;
        error = std::max(0.0, error);
    }
    return error + mismatchError * std::min(stats.opaque, stats.transparent);
}

unsigned roundedMean(std::uint64_t sum, std::uint64_t count)
{
    return static_cast<unsigned>((sum + count / 2) / count);
}

Colour colourOf(const Stats& stats)
{
    // A rectangle that shows the page keeps the colour of its opaque pixels,
    // which the closeness measure compares them with.
    const bool transparent = stats.transparent > stats.opaque;
    const bool fromOpaque = stats.opaque > 0;
    const std::uint64_t* sums = fromOpaque ? stats.sums : stats.keptSums;
    const std::uint64_t count = fromOpaque ? stats.opaque : stats.transparent;
    const Colour colour = rgb(roundedMean(sums[0], count), roundedMean(sums[1], count), roundedMean(sums[2], count));
    return transparent ? transparentOver(colour) : colour;
}

} // namespace

SplitTree::SplitTree(const Raster& picture, std::size_t maxCuts) : picture_(picture)
{
    if (picture.empty())
        return;
    int side = 1;
    while (side < picture.width() || side < picture.height())
        side *= 2;
    Node root{0, 0, picture.width(), picture.height(), side, side, none, none, Cut::none, {}};
    for (int y = 0; y < picture.height(); ++y)
        for (const Colour pixel : picture.row(y))
            add(root.stats, pixel);
    nodes_.push_back(shrunkBox(root));
    consider(0);
    while (popOrder_.size() < maxCuts && !heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end());
        const std::uint32_t cut = heap_.back().node;
        heap_.pop_back();
        const auto cutNumber = static_cast<std::uint32_t>(popOrder_.size());
        nodes_[cut].ownCut = cutNumber;
        popOrder_.push_back(cut);
        for (Node& child : childrenOf(nodes_[cut], nodes_[cut].cut)) {
            child.parentCut = cutNumber;
            nodes_.push_back(child);
            consider(static_cast<std::uint32_t>(nodes_.size() - 1));
        }
    }
    heap_ = {};
    static_assert(3 * (sizeof(Node) + sizeof(Candidate)) * 2 + sizeof(std::uint32_t) * 2 <= bytesPerCut);
}

// A box whose right (or lower) half lies outside the picture halves until
// both of its halves hold pixels, or it is one pixel wide (or high).
SplitTree::Node SplitTree::shrunkBox(Node node)
{
    while (node.boxWidth > 1 && node.right - node.left <= node.boxWidth / 2)
        node.boxWidth /= 2;
    while (node.boxHeight > 1 && node.bottom - node.top <= node.boxHeight / 2)
        node.boxHeight /= 2;
    return node;
}

// The node's box in quarters (top left, top right, bottom left, bottom
// right; a box one pixel wide has no right ones), their pixels counted.
std::array<SplitTree::Node, 4> SplitTree::quartersOf(const Node& node) const
{
    const int middleX = node.boxWidth > 1 ? node.left + node.boxWidth / 2 : node.right;
    const int middleY = node.boxHeight > 1 ? node.top + node.boxHeight / 2 : node.bottom;
    const int halfWidth = std::max(1, node.boxWidth / 2);
    const int halfHeight = std::max(1, node.boxHeight / 2);
    const int lefts[] = {node.left, middleX, node.left, middleX};
    const int rights[] = {middleX, node.right, middleX, node.right};
    const int tops[] = {node.top, node.top, middleY, middleY};
    const int bottoms[] = {middleY, middleY, node.bottom, node.bottom};
    std::array<Node, 4> quarters{};
    for (std::size_t q = 0; q < 4; ++q)
        quarters[q] = Node{lefts[q], tops[q], rights[q], bottoms[q], halfWidth, halfHeight, none, none, Cut::none, {}};
    for (int y = node.top; y < node.bottom; ++y) {
        const std::span<const Colour> row = picture_.row(y);
        const std::size_t lower = y >= middleY ? 2 : 0;
        for (int x = node.left; x < middleX; ++x)
            add(quarters[lower].stats, row[static_cast<std::size_t>(x)]);
        for (int x = middleX; x < node.right; ++x)
            add(quarters[lower + 1].stats, row[static_cast<std::size_t>(x)]);
    }
    return quarters;
}

namespace {

// Two quarters side by side or one above the other as one half.
template <typename Node>
Node joined(const Node& a, const Node& b, bool sideBySide)
{
    Node half = a;
    half.right = b.right;
    half.bottom = b.bottom;
    (sideBySide ? half.boxWidth : half.boxHeight) *= 2;
    for (int c = 0; c < 3; ++c) {
        half.stats.sums[c] += b.stats.sums[c];
        half.stats.keptSums[c] += b.stats.keptSums[c];
    }
    half.stats.squares += b.stats.squares;
    half.stats.opaque += b.stats.opaque;
    half.stats.transparent += b.stats.transparent;
    return half;
}

} // namespace

// The pieces a cut makes: the two halves of a cut across (a vertical line)
// or down (a horizontal one), or the quarters; each box shrunk to its pixels.
std::vector<SplitTree::Node> SplitTree::piecesOf(const std::array<Node, 4>& q, Cut cut)
{
    std::vector<Node> pieces;
    switch (cut) {
    case Cut::across:
        pieces = {joined(q[0], q[2], false), joined(q[1], q[3], false)};
        break;
    case Cut::down:
        pieces = {joined(q[0], q[1], true), joined(q[2], q[3], true)};
        break;
    case Cut::quarters:
    case Cut::none:
        pieces = {q.begin(), q.end()};
        break;
    }
    std::vector<Node> children;
    for (const Node& piece : pieces)
        if (piece.left < piece.right && piece.top < piece.bottom)
            children.push_back(shrunkBox(piece));
    return children;
}

std::vector<SplitTree::Node> SplitTree::childrenOf(const Node& node, Cut cut) const
{
    return piecesOf(quartersOf(node), cut);
}

// Queues the node's most useful cut: the one that removes most error for
// each cell it adds (a half adds one, the quarters three).
void SplitTree::consider(std::uint32_t index)
{
    Node& node = nodes_[index];
    if (node.boxWidth <= 1 && node.boxHeight <= 1)
        return;
    const double error = errorOf(node.stats);
    if (error <= 0)
        return;
    const std::array<Node, 4> quarters = quartersOf(node);
    double best = -1;
    const Cut cuts[] = {Cut::across, Cut::down, Cut::quarters};
    for (const Cut cut : cuts) {
        if ((cut != Cut::down && node.boxWidth <= 1) || (cut != Cut::across && node.boxHeight <= 1))
            continue;
        const std::vector<Node> pieces = piecesOf(quarters, cut);
        double left = 0;
        for (const Node& piece : pieces)
            left += errorOf(piece.stats);
        const double gain = (error - left + errorShare * error) / static_cast<double>(pieces.size() - 1);
        if (gain > best) {
            best = gain;
            node.cut = cut;
        }
    }
    heap_.push_back({best, index});
    std::push_heap(heap_.begin(), heap_.end());
}

namespace {

bool isLeafAfter(std::uint32_t parentCut, std::uint32_t ownCut, std::size_t cuts)
{
    const bool made = parentCut == none || parentCut < cuts;
    return made && (ownCut == none || ownCut >= cuts);
}

} // namespace

void SplitTree::render(std::size_t cuts, Raster& target, const std::function<Colour(Colour)>& recolour) const
{
    for (const Node& node : nodes_) {
        if (!isLeafAfter(node.parentCut, node.ownCut, cuts))
            continue;
        const Colour colour = recolour ? recolour(colourOf(node.stats)) : colourOf(node.stats);
        if (isTransparent(colour))
            target.noteTransparency();
        for (int y = node.top; y < node.bottom; ++y) {
            const std::span<Colour> row = target.row(y);
            std::fill(row.begin() + node.left, row.begin() + node.right, colour);
        }
    }
}

std::vector<std::pair<Colour, double>> SplitTree::colours(std::size_t cuts) const
{
    std::vector<std::pair<Colour, double>> colours;
    for (const Node& node : nodes_)
        if (isLeafAfter(node.parentCut, node.ownCut, cuts))
            colours.emplace_back(colourOf(node.stats),
                                 static_cast<double>(node.right - node.left) * (node.bottom - node.top));
    return colours;
}

int SplitTree::smallestSide(std::size_t cuts) const
{
    int smallest = std::numeric_limits<int>::max();
    for (const Node& node : nodes_)
        if (isLeafAfter(node.parentCut, node.ownCut, cuts))
            smallest = std::min({smallest, node.right - node.left, node.bottom - node.top});
    return nodes_.empty() ? 0 : smallest;
}

} // namespace corvalen
