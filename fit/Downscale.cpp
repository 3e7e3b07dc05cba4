#include "fit/Downscale.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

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

} // namespace

Raster downscale(const Raster& picture, int width, int height)
{
    if (width < 1 || height < 1 || width > picture.width() || height > picture.height())
        throw std::invalid_argument("downscale needs a size from 1 x 1 up to the picture's");

    Raster result(width, height);
    if (picture.mayHoldTransparency())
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
