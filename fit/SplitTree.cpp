#include "fit/SplitTree.h"

#include <algorithm>
#include <limits>

#include "fit/RunTogether.h"

namespace corvalen {

namespace {

constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

// What a pixel drawn as the page instead of a colour (or the other way
// round) counts as: the largest error a pixel can have.
constexpr double mismatchError = 3.0 * 255 * 255;

// Cutting a rectangle whose halves have its mean still pays when they differ
// inside; a small share of its error keeps it in the queue.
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

// total += part * sign (sign 1 or -1; unsigned arithmetic wraps back).
void add(Stats& total, const Stats& part, int sign = 1)
{
    const auto step = [sign](std::uint64_t& to, std::uint64_t value) { to += sign > 0 ? value : 0 - value; };
    for (int c = 0; c < 3; ++c) {
        step(total.sums[c], part.sums[c]);
        step(total.keptSums[c], part.keptSums[c]);
    }
    step(total.squares, part.squares);
    total.opaque += sign > 0 ? part.opaque : 0u - part.opaque;
    total.transparent += sign > 0 ? part.transparent : 0u - part.transparent;
}

Stats difference(Stats whole, const Stats& part)
{
    add(whole, part, -1);
    return whole;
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

// A rectangle that shows the page keeps the colour of its opaque pixels,
// which the closeness measure compares them with.
Colour colourOf(const Stats& stats)
{
    const bool transparent = stats.transparent > stats.opaque;
    const bool fromOpaque = stats.opaque > 0;
    const std::uint64_t* sums = fromOpaque ? stats.sums : stats.keptSums;
    const std::uint64_t count = fromOpaque ? stats.opaque : stats.transparent;
    const Colour colour = rgb(roundedMean(sums[0], count), roundedMean(sums[1], count), roundedMean(sums[2], count));
    return transparent ? transparentOver(colour) : colour;
}

// The places a side of this length may be cut at, as offsets from its
// start: every pixel, or mostCutPlaces equal groups of a longer side.
int groupOf(int offset, int length)
{
    if (length <= SplitTree::mostCutPlaces)
        return offset;
    return static_cast<int>(static_cast<std::int64_t>(offset) * SplitTree::mostCutPlaces / length);
}

int groupStart(int group, int length)
{
    if (length <= SplitTree::mostCutPlaces)
        return group;
    return static_cast<int>((static_cast<std::int64_t>(group) * length + SplitTree::mostCutPlaces - 1) /
                            SplitTree::mostCutPlaces);
}

// A side longer than this is cut no nearer its ends than 1 / endShare of it.
constexpr std::size_t longSide = 16;
constexpr std::size_t endShare = 8;

struct BestCut {
    double leftError = std::numeric_limits<double>::infinity();
    int at = 0;
    Stats first;
};

// The best place along one side from the sums of its groups.
BestCut bestAlong(const std::vector<Stats>& groups, const Stats& whole, int start, int length)
{
    BestCut best;
    Stats first;
    // Least squares favours cutting a sliver off the end of a noisy side;
    // cut after cut the rest would be read again. Keeping a long side's cut
    // to its middle keeps the tree's depth, and so the reading, logarithmic.
    const std::size_t count = groups.size();
    const std::size_t from = count > longSide ? count / endShare : 1;
    const std::size_t to = count > longSide ? count - count / endShare : count - 1;
    for (std::size_t g = 0; g + 1 < count; ++g) {
        add(first, groups[g]);
        if (g + 1 < from || g + 1 > to)
            continue;
        const double left = errorOf(first) + errorOf(difference(whole, first));
        if (left < best.leftError) {
            best.leftError = left;
            best.at = start + groupStart(static_cast<int>(g + 1), length);
            best.first = first;
        }
    }
    return best;
}

bool isLeafAfter(std::uint32_t parentCut, std::uint32_t ownCut, std::size_t cuts)
{
    const bool made = parentCut == none || parentCut < cuts;
    return made && (ownCut == none || ownCut >= cuts);
}

} // namespace

SplitTree::SplitTree(const Raster& picture) : picture_(picture)
{
    if (picture.empty())
        return;
    Node root{0, 0, picture.width(), picture.height(), none, none, false, 0, {}, {}};
    for (int y = 0; y < picture.height(); ++y)
        for (const Colour pixel : picture.row(y))
            add(root.stats, pixel);
    nodes_.push_back(root);
    consider(0);
    static_assert(2 * (sizeof(Node) + sizeof(Candidate)) * 2 + sizeof(std::uint32_t) * 2 <= bytesPerCut);
}

void SplitTree::grow(std::size_t cuts)
{
    while (order_.size() < cuts && !heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end());
        const std::uint32_t index = heap_.back().node;
        heap_.pop_back();
        const auto cut = static_cast<std::uint32_t>(order_.size());
        Node& node = nodes_[index];
        node.ownCut = cut;
        order_.push_back(index);
        Node first{node.left, node.top, node.right, node.bottom, cut, none, false, 0, node.firstPart, {}};
        Node second{
            node.left, node.top, node.right, node.bottom, cut, none, false, 0, difference(node.stats, node.firstPart),
            {}};
        (node.across ? first.right : first.bottom) = node.cutAt;
        (node.across ? second.left : second.top) = node.cutAt;
        nodes_.push_back(first);
        nodes_.push_back(second);
        consider(static_cast<std::uint32_t>(nodes_.size() - 2));
        consider(static_cast<std::uint32_t>(nodes_.size() - 1));
    }
}

// A node at least this large is summed on two threads, half its rows each.
constexpr std::int64_t pixelsSummedTogether = std::int64_t{1} << 20;

// Sums rows top to bottom - 1 of the node's part of the picture into its
// column groups and row groups. A picture without transparent pixels takes
// the short path: every pixel opaque, read once for both.
void SplitTree::sumRows(const Node& node, int top, int bottom, std::vector<Stats>& columns,
                        std::vector<Stats>& rows) const
{
    const int width = node.right - node.left;
    const int height = node.bottom - node.top;
    const bool opaque = !picture_.mayHoldTransparency();
    std::vector<std::uint32_t> groupOfColumn;
    if (width > mostCutPlaces) {
        groupOfColumn.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x)
            groupOfColumn[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(groupOf(x, width));
    }
    const std::uint32_t* group = groupOfColumn.empty() ? nullptr : groupOfColumn.data();
    for (int y = top; y < bottom; ++y) {
        const Colour* row = picture_.row(y).data() + node.left;
        Stats rowStats;
        if (opaque) {
            std::uint64_t red = 0, green = 0, blue = 0, squares = 0;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t r = row[x] & 0xFFu, g = row[x] >> 8 & 0xFFu, b = row[x] >> 16 & 0xFFu;
                Stats& column = columns[group ? group[x] : static_cast<std::uint32_t>(x)];
                const std::uint32_t square = r * r + g * g + b * b;
                column.sums[0] += r;
                column.sums[1] += g;
                column.sums[2] += b;
                column.squares += square;
                ++column.opaque;
                red += r;
                green += g;
                blue += b;
                squares += square;
            }
            rowStats.sums[0] = red;
            rowStats.sums[1] = green;
            rowStats.sums[2] = blue;
            rowStats.squares = squares;
            rowStats.opaque = static_cast<std::uint32_t>(width);
        } else {
            for (int x = 0; x < width; ++x) {
                add(columns[group ? group[x] : static_cast<std::uint32_t>(x)], row[x]);
                add(rowStats, row[x]);
            }
        }
        add(rows[static_cast<std::size_t>(groupOf(y - node.top, height))], rowStats);
    }
}

// Queues the node's best cut, across or down, by the error it removes.
void SplitTree::consider(std::uint32_t index)
{
    Node& node = nodes_[index];
    const int width = node.right - node.left;
    const int height = node.bottom - node.top;
    if (width * static_cast<std::int64_t>(height) <= 1)
        return;
    const double error = errorOf(node.stats);
    if (error <= 0)
        return;
    const auto columnGroups = static_cast<std::size_t>(groupOf(width - 1, width) + 1);
    const auto rowGroups = static_cast<std::size_t>(groupOf(height - 1, height) + 1);
    std::vector<Stats> columns(columnGroups);
    std::vector<Stats> rows(rowGroups);
    if (width * static_cast<std::int64_t>(height) >= pixelsSummedTogether && height > 1 && tasksAtOnce(2) > 1) {
        // The lower half's sums apart, added in after: the same sums, in fewer seconds.
        const int middle = node.top + height / 2;
        std::vector<Stats> lowerColumns(columnGroups);
        std::vector<Stats> lowerRows(rowGroups);
        runTogether(2, [&](std::size_t half) {
            if (half == 0)
                sumRows(node, node.top, middle, columns, rows);
            else
                sumRows(node, middle, node.bottom, lowerColumns, lowerRows);
        });
        for (std::size_t g = 0; g < columnGroups; ++g)
            add(columns[g], lowerColumns[g]);
        for (std::size_t g = 0; g < rowGroups; ++g)
            add(rows[g], lowerRows[g]);
    } else {
        sumRows(node, node.top, node.bottom, columns, rows);
    }
    const BestCut across = bestAlong(columns, node.stats, node.left, width);
    const BestCut down = bestAlong(rows, node.stats, node.top, height);
    node.across = across.leftError <= down.leftError;
    const BestCut& best = node.across ? across : down;
    node.cutAt = best.at;
    node.firstPart = best.first;
    heap_.push_back({error - best.leftError + errorShare * error, index});
    std::push_heap(heap_.begin(), heap_.end());
}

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

BlockSize SplitTree::smallestBlock(std::size_t cuts) const
{
    BlockSize smallest{std::numeric_limits<int>::max(), 1};
    for (const Node& node : nodes_) {
        const BlockSize size{node.right - node.left, node.bottom - node.top};
        if (isLeafAfter(node.parentCut, node.ownCut, cuts) &&
            static_cast<std::int64_t>(size.width) * size.height <
                static_cast<std::int64_t>(smallest.width) * smallest.height)
            smallest = size;
    }
    return nodes_.empty() ? BlockSize{} : smallest;
}

} // namespace corvalen
