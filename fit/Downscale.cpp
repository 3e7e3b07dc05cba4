#include "fit/Downscale.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace corvalen {

namespace {

// Visits the source pixels target pixel i covers along one axis, with
// whole-number weights: source pixel j spans [j * target, (j + 1) * target)
// and target pixel i spans [i * source, (i + 1) * source), so the weights are
// the overlaps and always add up to source. Worked out where needed, never
// held: a row can be 2^30 pixels long.
template <typename Visit>
void forEachCovered(int i, int source, int target, Visit&& visit)
{
    const std::int64_t begin = std::int64_t{i} * source;
    const std::int64_t end = begin + source;
    for (std::int64_t j = begin / target; j * target < end; ++j) {
        const std::int64_t overlap = std::min(end, (j + 1) * target) - std::max(begin, j * target);
        visit(static_cast<int>(j), static_cast<std::uint64_t>(overlap));
    }
}

// Weighted sums of red, green, blue and the weight itself, for the opaque
// pixels covered (first four) and the transparent ones (last four).
using ChannelSums = std::array<std::uint64_t, 8>;
constexpr std::size_t transparentPart = 4;

void addWeighted(ChannelSums& sums, Colour pixel, std::uint64_t weight)
{
    const std::size_t part = isTransparent(pixel) ? transparentPart : 0;
    sums[part] += weight * (pixel & 0xFFu);
    sums[part + 1] += weight * (pixel >> 8 & 0xFFu);
    sums[part + 2] += weight * (pixel >> 16 & 0xFFu);
    sums[part + 3] += weight;
}

unsigned roundedMean(std::uint64_t sum, std::uint64_t total) { return static_cast<unsigned>((sum + total / 2) / total); }

Colour meanOf(const ChannelSums& sums, std::size_t part)
{
    const std::uint64_t weight = sums[part + 3];
    return rgb(roundedMean(sums[part], weight), roundedMean(sums[part + 1], weight),
               roundedMean(sums[part + 2], weight));
}

// Transparent where transparent pixels cover more than half the area (a tie
// stays opaque: shrinking never makes a picture more transparent), then
// keeping their mean for the classic layout; else the mean of the opaque part.
Colour shrunkPixel(const ChannelSums& sums)
{
    if (sums[transparentPart + 3] > sums[3])
        return transparentOver(meanOf(sums, transparentPart));
    return meanOf(sums, 0);
}

// The source columns a target column covers: the first and last, and their
// overlaps (those between overlap wholly, by target).
struct Span {
    int first;
    int last;
    std::uint64_t firstWeight;
    std::uint64_t lastWeight;
};

std::vector<Span> spansAcross(int source, int target)
{
    std::vector<Span> spans(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        const std::int64_t begin = std::int64_t{i} * source;
        const std::int64_t end = begin + source;
        const auto first = static_cast<int>(begin / target);
        const auto last = static_cast<int>((end - 1) / target);
        const std::int64_t firstEnd = std::min(end, std::int64_t{first + 1} * target);
        spans[static_cast<std::size_t>(i)] = {first, last, static_cast<std::uint64_t>(firstEnd - begin),
                                              static_cast<std::uint64_t>(end - std::int64_t{last} * target)};
    }
    return spans;
}

// One source row's pixels summed into the target's columns, each weighted
// by its overlap as forEachCovered measures it: red, green, blue and the
// weight, per target column.
void sumAcross(const Colour* row, const std::vector<Span>& spans, std::uint64_t target, std::vector<std::uint64_t>& sums)
{
    std::uint64_t* out = sums.data();
    for (const Span& span : spans) {
        const Colour first = row[span.first];
        std::uint64_t red = span.firstWeight * (first & 0xFFu);
        std::uint64_t green = span.firstWeight * (first >> 8 & 0xFFu);
        std::uint64_t blue = span.firstWeight * (first >> 16 & 0xFFu);
        std::uint64_t weight = span.firstWeight;
        if (span.last > span.first) {
            std::uint64_t innerRed = 0, innerGreen = 0, innerBlue = 0;
            for (int j = span.first + 1; j < span.last; ++j) {
                innerRed += row[j] & 0xFFu;
                innerGreen += row[j] >> 8 & 0xFFu;
                innerBlue += row[j] >> 16 & 0xFFu;
            }
            const Colour last = row[span.last];
            const auto inner = static_cast<std::uint64_t>(span.last - span.first - 1);
            red += target * innerRed + span.lastWeight * (last & 0xFFu);
            green += target * innerGreen + span.lastWeight * (last >> 8 & 0xFFu);
            blue += target * innerBlue + span.lastWeight * (last >> 16 & 0xFFu);
            weight += target * inner + span.lastWeight;
        }
        out[0] = red;
        out[1] = green;
        out[2] = blue;
        out[3] = weight;
        out += 4;
    }
}

// A picture without transparent pixels: each source row summed across once
// (a row two target rows share is kept for the second), then the rows down.
// The sums are whole numbers, so their order does not change the mean.
Raster downscaleOpaque(const Raster& picture, int width, int height)
{
    Raster result(width, height);
    const std::size_t columns = static_cast<std::size_t>(width);
    std::vector<std::uint64_t> across(4 * columns);
    std::vector<std::uint64_t> sums(4 * columns);
    const std::vector<Span> spans = spansAcross(picture.width(), width);
    int summedRow = -1;
    for (int y = 0; y < height; ++y) {
        bool first = true;
        forEachCovered(y, picture.height(), height, [&](int sourceY, std::uint64_t rowWeight) {
            if (sourceY != summedRow) {
                sumAcross(picture.row(sourceY).data(), spans, static_cast<std::uint64_t>(width), across);
                summedRow = sourceY;
            }
            for (std::size_t k = 0; k < sums.size(); ++k)
                sums[k] = (first ? 0 : sums[k]) + rowWeight * across[k];
            first = false;
        });
        const std::span<Colour> out = result.row(y);
        for (std::size_t x = 0; x < columns; ++x) {
            const std::uint64_t* pixel = sums.data() + 4 * x;
            out[x] = rgb(roundedMean(pixel[0], pixel[3]), roundedMean(pixel[1], pixel[3]),
                         roundedMean(pixel[2], pixel[3]));
        }
    }
    return result;
}

} // namespace

Raster downscale(const Raster& picture, int width, int height)
{
    if (width < 1 || height < 1 || width > picture.width() || height > picture.height())
        throw std::invalid_argument("downscale needs a size from 1 x 1 up to the picture's");
    if (!picture.mayHoldTransparency())
        return downscaleOpaque(picture, width, height);

    Raster result(width, height);
    result.noteTransparency();
    for (int y = 0; y < height; ++y) {
        const std::span<Colour> out = result.row(y);
        for (int x = 0; x < width; ++x) {
            ChannelSums sums{};
            forEachCovered(y, picture.height(), height, [&](int sourceY, std::uint64_t rowWeight) {
                const Colour* row = picture.row(sourceY).data();
                forEachCovered(x, picture.width(), width, [&](int sourceX, std::uint64_t columnWeight) {
                    addWeighted(sums, row[sourceX], rowWeight * columnWeight);
                });
            });
            out[static_cast<std::size_t>(x)] = shrunkPixel(sums);
        }
    }
    return result;
}

} // namespace corvalen
