#include "fit/Downscale.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace corvalen {

namespace {

// The source pixels one target pixel covers along one axis, with whole-number
// weights: source pixel j spans [j * target, (j + 1) * target) and target
// pixel i spans [i * source, (i + 1) * source), so the weights are the
// overlaps and always add up to source.
struct Coverage {
    int first = 0;
    std::vector<std::uint32_t> weights;
};

std::vector<Coverage> coverageAlong(int source, int target)
{
    std::vector<Coverage> coverage(static_cast<std::size_t>(target));
    for (int i = 0; i < target; ++i) {
        const std::int64_t begin = std::int64_t{i} * source;
        const std::int64_t end = begin + source;
        Coverage& c = coverage[static_cast<std::size_t>(i)];
        c.first = static_cast<int>(begin / target);
        for (std::int64_t j = c.first; j * target < end; ++j) {
            const std::int64_t overlap = std::min(end, (j + 1) * target) - std::max(begin, j * target);
            c.weights.push_back(static_cast<std::uint32_t>(overlap));
        }
    }
    return coverage;
}

// Weighted sums of red, green, blue and the weight itself, for the opaque
// pixels covered (first four) and the transparent ones (last four).
using ChannelSums = std::array<std::uint64_t, 8>;
constexpr std::size_t transparentPart = 4;

// One source row shrunk along x, each target pixel as weighted channel sums.
void shrinkRow(std::span<const Colour> row, const std::vector<Coverage>& across, std::vector<ChannelSums>& out)
{
    for (std::size_t i = 0; i < across.size(); ++i) {
        ChannelSums sums{};
        const Coverage& c = across[i];
        for (std::size_t k = 0; k < c.weights.size(); ++k) {
            const Colour pixel = row[static_cast<std::size_t>(c.first) + k];
            const std::uint64_t weight = c.weights[k];
            const std::size_t part = isTransparent(pixel) ? transparentPart : 0;
            sums[part] += weight * (pixel & 0xFFu);
            sums[part + 1] += weight * (pixel >> 8 & 0xFFu);
            sums[part + 2] += weight * (pixel >> 16 & 0xFFu);
            sums[part + 3] += weight;
        }
        out[i] = sums;
    }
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

    const std::vector<Coverage> across = coverageAlong(picture.width(), width);
    const std::vector<Coverage> down = coverageAlong(picture.height(), height);
    Raster result(width, height);
    if (picture.mayHoldTransparency())
        result.noteTransparency();
    std::vector<ChannelSums> shrunk(static_cast<std::size_t>(width));
    std::vector<ChannelSums> sums(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), ChannelSums{});
        const Coverage& rows = down[static_cast<std::size_t>(y)];
        for (std::size_t k = 0; k < rows.weights.size(); ++k) {
            shrinkRow(picture.row(rows.first + static_cast<int>(k)), across, shrunk);
            for (std::size_t x = 0; x < sums.size(); ++x)
                for (std::size_t channel = 0; channel < sums[x].size(); ++channel)
                    sums[x][channel] += rows.weights[k] * shrunk[x][channel];
        }
        std::span<Colour> out = result.row(y);
        for (std::size_t x = 0; x < sums.size(); ++x)
            out[x] = shrunkPixel(sums[x]);
    }
    return result;
}

} // namespace corvalen
