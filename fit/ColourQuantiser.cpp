/*
 * Reduces a picture's colours to a small palette, deterministically, without dithering. Each
 * constructor gathers swatches, weighted colour points: one per distinct colour when there are at
 * most exactColourLimit of them, otherwise one per occupied 5-bit-per-channel cube, holding that
 * cube's mean. recolouring() runs median cut over the swatches, refines the palette with a few
 * k-means passes, rounds it to whole channel values and maps every swatch to its nearest rounded
 * palette colour. A pixel is then recoloured by finding its swatch: by binary search in the sorted
 * exact colours, or through its cube index.
 */
#include "fit/ColourQuantiser.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace corvalen {

namespace {

// 32 levels per channel, so 32^3 = 32768 cubes.
constexpr int cubeBits = 5;
constexpr std::size_t cubeCount = std::size_t{1} << (3 * cubeBits);
// An upper bound; refine stops sooner once no swatch changes palette colour.
constexpr int kMeansPasses = 4;

// Channel 0 is the lowest byte, which the swatches hold as their first (red) channel.
unsigned channelOf(Colour colour, int channel) { return colour >> (8 * channel) & 0xFFu; }

// Example: channels 200, 17, 255 give 25, 2 and 31 after dropping three bits, so the cube is 25 |
// 2 << 5 | 31 << 10 = 31833.
std::size_t cubeOf(Colour colour)
{
    constexpr unsigned drop = 8 - cubeBits;
    return (channelOf(colour, 0) >> drop) | (channelOf(colour, 1) >> drop) << cubeBits |
           (channelOf(colour, 2) >> drop) << (2 * cubeBits);
}

using Swatch = ColourQuantiser::Swatch;

// The picture's own colours, sorted, each with its pixel count; nothing once
// there are more than limit of them. Transparent pixels have no colour to
// reduce: they are left out, and stay as they are.
std::optional<std::vector<std::pair<Colour, double>>> ownColours(const Raster& picture, std::size_t limit)
{
    // Holds the pixel that starts each run within a row; a colour recurring in later runs appears
    // again until the list is compacted.
    std::vector<Colour> seen;
    for (int y = 0; y < picture.height(); ++y) {
        Colour previous = invalidColour;
        for (const Colour pixel : picture.row(y)) {
            // Runs are common; a pixel equal to the one before adds nothing new.
            if (pixel == previous || isTransparent(pixel))
                continue;
            previous = pixel;
            seen.push_back(pixel);
        }
        // Compacting only once the list passes eight times the limit keeps the sorting rare while
        // bounding memory; after it, at most limit entries remain or the search gives up.
        if (seen.size() > 8 * limit) {
            std::sort(seen.begin(), seen.end());
            seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
            if (seen.size() > limit)
                return std::nullopt;
        }
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    if (seen.size() > limit)
        return std::nullopt;
    // Second pass: every opaque pixel was recorded at the start of its run, so lower_bound always
    // finds it here.
    std::vector<std::pair<Colour, double>> colours;
    for (const Colour c : seen)
        colours.emplace_back(c, 0.0);
    const auto byColour = [](const auto& entry, Colour colour) { return entry.first < colour; };
    for (int y = 0; y < picture.height(); ++y) {
        auto entry = colours.begin();
        for (const Colour pixel : picture.row(y)) {
            if (isTransparent(pixel))
                continue;
            // Within a run the entry found for the previous pixel is reused, so each run costs one
            // search at most.
            if (entry->first != pixel)
                entry = std::lower_bound(colours.begin(), colours.end(), pixel, byColour);
            entry->second += 1;
        }
    }
    return colours;
}

double squaredDistance(const double* a, const double* b)
{
    double sum = 0;
    for (int c = 0; c < 3; ++c)
        sum += (a[c] - b[c]) * (a[c] - b[c]);
    return sum;
}

// A box of median cut: a range of the swatch order, and how much it would
// gain from a split (its weighted squared spread).
struct Box {
    std::size_t begin;
    std::size_t end;
    double spread;
    int widestChannel;
};

// The spread per channel is the weighted sum of squared deviations, sum of w·x² minus (sum of
// w·x)² over the weight. Example: weights 1 and 1 at values 0 and 10 give 100 − 100/2 = 50.
Box boxOf(const std::vector<Swatch>& swatches, const std::vector<std::size_t>& order, std::size_t begin, std::size_t end)
{
    double weight = 0;
    std::array<double, 3> sum{}, squares{};
    for (std::size_t i = begin; i < end; ++i) {
        const Swatch& s = swatches[order[i]];
        weight += s.weight;
        for (int c = 0; c < 3; ++c) {
            sum[static_cast<std::size_t>(c)] += s.weight * s.channels[c];
            squares[static_cast<std::size_t>(c)] += s.weight * s.channels[c] * s.channels[c];
        }
    }
    Box box{begin, end, 0, 0};
    double widest = -1;
    for (std::size_t c = 0; c < 3; ++c) {
        const double spread = std::max(0.0, squares[c] - sum[c] * sum[c] / weight);
        box.spread += spread;
        if (spread > widest) {
            widest = spread;
            box.widestChannel = static_cast<int>(c);
        }
    }
    // A box of one swatch cannot be split, so its spread is forced to zero and medianCut never
    // picks it.
    if (end - begin < 2)
        box.spread = 0;
    return box;
}

// Splits the box along its widest channel at the weighted median, leaving at
// least one swatch on each side.
std::pair<Box, Box> split(const std::vector<Swatch>& swatches, std::vector<std::size_t>& order, const Box& box)
{
    const int c = box.widestChannel;
    const auto first = order.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = order.begin() + static_cast<std::ptrdiff_t>(box.end);
    // Ties on the channel fall back to the swatch index, so the order, and with it the palette, is
    // the same on every run.
    std::sort(first, last, [&](std::size_t a, std::size_t b) {
        if (swatches[a].channels[c] != swatches[b].channels[c])
            return swatches[a].channels[c] < swatches[b].channels[c];
        return a < b;
    });
    double total = 0;
    for (auto i = first; i != last; ++i)
        total += swatches[*i].weight;
    double below = 0;
    // The cut goes after the first swatch at which the weight below reaches half the total, but
    // never after the last. Example: weights 1, 1, 4 reach 2 of 6 by the second swatch, the loop
    // then ends, and the boxes hold weights 2 and 4.
    std::size_t middle = box.begin + 1;
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
        below += swatches[order[i]].weight;
        middle = i + 1;
        if (below * 2 >= total)
            break;
    }
    return {boxOf(swatches, order, box.begin, middle), boxOf(swatches, order, middle, box.end)};
}

std::array<double, 3> meanOf(const std::vector<Swatch>& swatches, const std::vector<std::size_t>& order, const Box& box)
{
    std::array<double, 3> sum{};
    double weight = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        const Swatch& s = swatches[order[i]];
        weight += s.weight;
        for (std::size_t c = 0; c < 3; ++c)
            sum[c] += s.weight * s.channels[c];
    }
    for (double& channel : sum)
        channel /= weight;
    return sum;
}

// Splits the box of largest spread (the first such on a tie) until there are enough boxes or none
// can gain; the palette may thus hold fewer colours than asked. Splits sort only their own range
// of the shared order, and box ranges never overlap.
std::vector<std::array<double, 3>> medianCut(const std::vector<Swatch>& swatches, std::size_t colours)
{
    std::vector<std::size_t> order(swatches.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<Box> boxes{boxOf(swatches, order, 0, order.size())};
    while (boxes.size() < colours) {
        const auto fullest = std::max_element(boxes.begin(), boxes.end(),
                                              [](const Box& a, const Box& b) { return a.spread < b.spread; });
        // Every remaining box is a single swatch or holds swatches of one colour.
        if (fullest->spread <= 0)
            break;
        const auto [low, high] = split(swatches, order, *fullest);
        *fullest = low;
        boxes.push_back(high);
    }
    std::vector<std::array<double, 3>> palette;
    for (const Box& box : boxes)
        palette.push_back(meanOf(swatches, order, box));
    return palette;
}

// A palette's colours in order of their red channel, so that the nearest to
// a colour is found by walking out from its red value and stopping where red
// alone is further than the nearest so far.
class PaletteIndex {
public:
    // Keeps a reference to the palette, which must outlive the index and keep its values while
    // nearest() is used; refine builds a new index for each pass.
    explicit PaletteIndex(const std::vector<std::array<double, 3>>& palette) : palette_(palette), order_(palette.size())
    {
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            return palette[a][0] < palette[b][0] || (palette[a][0] == palette[b][0] && a < b);
        });
        reds_.reserve(order_.size());
        for (const std::size_t i : order_)
            reds_.push_back(palette[i][0]);
    }

    // The nearest palette colour, the first in palette order on a tie: the
    // same as trying them all in turn.
    std::size_t nearest(const double* channels) const
    {
        const std::size_t start =
            static_cast<std::size_t>(std::lower_bound(reds_.begin(), reds_.end(), channels[0]) - reds_.begin());
        std::size_t best = palette_.size();
        double bestDistance = std::numeric_limits<double>::infinity();
        const auto consider = [&](std::size_t at) {
            // A sum of squares is never below its first term: red alone
            // further than the best means this colour and those beyond it lose.
            const double red = (channels[0] - reds_[at]) * (channels[0] - reds_[at]);
            // Only a strictly larger red term stops the walk, so a colour at an equal distance is
            // still compared and the lower palette index wins the tie.
            if (red > bestDistance)
                return false;
            const std::size_t i = order_[at];
            const double distance = squaredDistance(channels, palette_[i].data());
            if (distance < bestDistance || (distance == bestDistance && i < best)) {
                bestDistance = distance;
                best = i;
            }
            return true;
        };
        // Walks up from the first red at or above the query's red, then down from just below it;
        // each direction stops at the first colour whose red term alone exceeds the best distance.
        for (std::size_t at = start; at < reds_.size() && consider(at); ++at) {
        }
        for (std::size_t at = start; at > 0 && consider(at - 1); --at) {
        }
        // best can only stay unset when the palette is empty.
        return best == palette_.size() ? 0 : best;
    }

private:
    const std::vector<std::array<double, 3>>& palette_;
    std::vector<std::size_t> order_;
    std::vector<double> reds_;
};

// Lloyd's passes: each swatch joins its nearest palette colour, each palette
// colour moves to the mean of its swatches (one left without any stays).
void refine(const std::vector<Swatch>& swatches, std::vector<std::array<double, 3>>& palette)
{
    // Starting every membership at palette.size(), which no colour has, makes the first pass
    // always count as a move.
    std::vector<std::size_t> member(swatches.size(), palette.size());
    for (int pass = 0; pass < kMeansPasses; ++pass) {
        bool moved = false;
        const PaletteIndex index(palette);
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            const std::size_t joined = index.nearest(swatches[i].channels);
            moved = moved || joined != member[i];
            member[i] = joined;
        }
        if (!moved)
            return;
        std::vector<std::array<double, 4>> sums(palette.size(), std::array<double, 4>{});
        for (std::size_t i = 0; i < swatches.size(); ++i) {
            for (std::size_t c = 0; c < 3; ++c)
                sums[member[i]][c] += swatches[i].weight * swatches[i].channels[c];
            sums[member[i]][3] += swatches[i].weight;
        }
        // A palette colour that drew no swatch keeps its place rather than dividing by zero.
        for (std::size_t p = 0; p < palette.size(); ++p)
            if (sums[p][3] > 0)
                for (std::size_t c = 0; c < 3; ++c)
                    palette[p][c] = sums[p][c] / sums[p][3];
    }
}

Colour rounded(const std::array<double, 3>& channels)
{
    // Adding 0.5 before truncation rounds to nearest: 127.5 gives 128, −3 gives 0 and 300 gives
    // 255.
    const auto channel = [](double value) { return static_cast<unsigned>(std::clamp(value + 0.5, 0.0, 255.0)); };
    return rgb(channel(channels[0]), channel(channels[1]), channel(channels[2]));
}

// Every pixel of the picture recoloured into reduced, a run of equal pixels
// recoloured once.
template <typename Recolour>
void recolourRows(const Raster& picture, Raster& reduced, const Recolour& recolour)
{
    for (int y = 0; y < picture.height(); ++y) {
        const std::span<const Colour> in = picture.row(y);
        const std::span<Colour> out = reduced.row(y);
        // The first pixel of each row is always recoloured; after that only a change of input
        // colour calls recolour.
        Colour previous = invalidColour;
        Colour mapped = 0;
        for (std::size_t x = 0; x < in.size(); ++x) {
            if (in[x] != previous) {
                previous = in[x];
                mapped = recolour(in[x]);
            }
            out[x] = mapped;
        }
    }
}

} // namespace

std::size_t countColours(const Raster& picture, TransparentPixels transparent)
{
    // One bit for each of the 2^24 colours (2^18 words of 64 bits), so the count needs no sort and
    // each colour counts once.
    const bool skipTransparent = transparent == TransparentPixels::showThePage;
    std::vector<std::uint64_t> seen(std::size_t{1} << 18);
    std::size_t count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (const Colour pixel : picture.row(y)) {
            if (skipTransparent && isTransparent(pixel))
                continue;
            // Only the low 24 bits count; with drawnAsClassic a transparent pixel counts as the
            // colour in those bits.
            const Colour colour = pixel & 0xFFFFFFu;
            std::uint64_t& word = seen[colour >> 6];
            const std::uint64_t bit = std::uint64_t{1} << (colour & 63u);
            count += (word & bit) == 0;
            word |= bit;
        }
    }
    return count;
}

void ColourQuantiser::addExactColours(const std::vector<std::pair<Colour, double>>& colours)
{
    // The input is sorted and holds each colour once, so exactColours_ stays sorted and a colour's
    // position equals its swatch index, which paletteColourFor relies on.
    exact_ = true;
    for (const auto& [colour, count] : colours) {
        exactColours_.push_back(colour);
        swatches_.push_back(
            {{double(channelOf(colour, 0)), double(channelOf(colour, 1)), double(channelOf(colour, 2))}, count});
    }
}

ColourQuantiser::ColourQuantiser(const Raster& picture) : picture_(&picture)
{
    if (const auto own = ownColours(picture, exactColourLimit)) {
        addExactColours(*own);
        return;
    }
    // Per cube, the sums of the three channels and the pixel count, turned into mean swatches by
    // addCubes.
    std::vector<std::array<double, 4>> cubes(cubeCount, std::array<double, 4>{});
    for (int y = 0; y < picture.height(); ++y) {
        for (const Colour pixel : picture.row(y)) {
            if (isTransparent(pixel))
                continue;
            std::array<double, 4>& cube = cubes[cubeOf(pixel)];
            for (int c = 0; c < 3; ++c)
                cube[static_cast<std::size_t>(c)] += channelOf(pixel, c);
            cube[3] += 1;
        }
    }
    addCubes(cubes);
}

ColourQuantiser::ColourQuantiser(std::vector<std::pair<Colour, double>> weightedColours)
{
    // Sorting the pairs brings equal colours together so that the merge sums their weights into
    // one swatch.
    std::erase_if(weightedColours, [](const auto& entry) { return isTransparent(entry.first); });
    std::sort(weightedColours.begin(), weightedColours.end());
    std::vector<std::pair<Colour, double>> merged;
    for (const auto& [colour, weight] : weightedColours) {
        if (!merged.empty() && merged.back().first == colour)
            merged.back().second += weight;
        else
            merged.emplace_back(colour, weight);
    }
    // At most exactColourLimit distinct colours are each kept as their own swatch; more are
    // gathered into cubes.
    if (merged.size() <= exactColourLimit) {
        addExactColours(merged);
        return;
    }
    std::vector<std::array<double, 4>> cubes(cubeCount, std::array<double, 4>{});
    for (const auto& [colour, weight] : merged) {
        std::array<double, 4>& cube = cubes[cubeOf(colour)];
        for (int c = 0; c < 3; ++c)
            cube[static_cast<std::size_t>(c)] += weight * channelOf(colour, c);
        cube[3] += weight;
    }
    addCubes(cubes);
}

void ColourQuantiser::addCubes(const std::vector<std::array<double, 4>>& cubes)
{
    // Swatches are appended in cube index order, and each occupied cube remembers its swatch.
    swatchOfCube_.assign(cubeCount, -1);
    for (std::size_t i = 0; i < cubeCount; ++i) {
        const std::array<double, 4>& cube = cubes[i];
        if (cube[3] == 0)
            continue;
        swatchOfCube_[i] = static_cast<std::int32_t>(swatches_.size());
        swatches_.push_back({{cube[0] / cube[3], cube[1] / cube[3], cube[2] / cube[3]}, cube[3]});
    }
}

Colour ColourQuantiser::paletteColourFor(Colour pixel, const std::vector<Colour>& paletteOfSwatch) const
{
    // The pixel must be a colour this quantiser was built from; otherwise its cube may have no
    // swatch, or lower_bound may land on a different colour.
    if (!exact_)
        return paletteOfSwatch[static_cast<std::size_t>(swatchOfCube_[cubeOf(pixel)])];
    const auto found = std::lower_bound(exactColours_.begin(), exactColours_.end(), pixel);
    return paletteOfSwatch[static_cast<std::size_t>(found - exactColours_.begin())];
}

ColourQuantiser::Recolouring ColourQuantiser::recolouring(int maxColours) const
{
    if (maxColours < 1)
        throw std::invalid_argument("a palette needs at least one colour");
    std::vector<std::array<double, 3>> palette = medianCut(swatches_, static_cast<std::size_t>(maxColours));
    refine(swatches_, palette);
    std::vector<std::array<double, 3>> finalPalette;
    for (const auto& colour : palette) {
        // Rounding can change which palette colour is nearest a swatch, so each swatch is matched
        // again against the rounded palette below.
        const Colour c = rounded(colour);
        finalPalette.push_back({double(channelOf(c, 0)), double(channelOf(c, 1)), double(channelOf(c, 2))});
    }
    std::vector<Colour> paletteOfSwatch;
    paletteOfSwatch.reserve(swatches_.size());
    const PaletteIndex index(finalPalette);
    for (const Swatch& swatch : swatches_)
        paletteOfSwatch.push_back(rounded(finalPalette[index.nearest(swatch.channels)]));
    return Recolouring(*this, std::move(paletteOfSwatch));
}

Colour ColourQuantiser::Recolouring::operator()(Colour pixel) const
{
    return isTransparent(pixel) ? pixel : quantiser_->paletteColourFor(pixel, paletteOfSwatch_);
}

Raster ColourQuantiser::reduce(int maxColours) const
{
    Raster reduced;
    reduceInto(maxColours, reduced);
    return reduced;
}

void ColourQuantiser::reduceInto(int maxColours, Raster& reduced) const
{
    if (maxColours < 1)
        throw std::invalid_argument("a palette needs at least one colour");
    if (picture_ == nullptr)
        throw std::logic_error("a quantiser of colours alone has no picture to reduce");
    const Raster& picture = *picture_;
    // Already within the asked count, the picture is copied as it is and no palette is built.
    if (exact_ && swatches_.size() <= static_cast<std::size_t>(maxColours)) {
        reduced = picture;
        return;
    }

    const Recolouring recolour = recolouring(maxColours);
    // reduced is reallocated only when its size or transparency note differs from the picture's;
    // otherwise its pixels are overwritten in place.
    if (reduced.width() != picture.width() || reduced.height() != picture.height() ||
        reduced.mayHoldTransparency() != picture.mayHoldTransparency()) {
        reduced = Raster(picture.width(), picture.height());
        if (picture.mayHoldTransparency())
            reduced.noteTransparency();
    }
    // Exact colours are found by binary search through the Recolouring; for cubes the lambda reads
    // the swatch's palette colour straight from the cube index.
    if (exact_)
        recolourRows(picture, reduced, recolour);
    else
        recolourRows(picture, reduced, [&](Colour pixel) {
            return isTransparent(pixel) ? pixel
                                        : recolour.paletteOfSwatch_[static_cast<std::size_t>(swatchOfCube_[cubeOf(pixel)])];
        });
}

} // namespace corvalen
