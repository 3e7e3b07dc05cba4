#include "fit/PictureDistance.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace corvalen {

namespace {

// For each original coordinate, the candidate coordinate whose area holds its centre.
std::vector<int> nearestAlong(int original, int candidate)
{
    std::vector<int> map(static_cast<std::size_t>(original));
    for (int i = 0; i < original; ++i)
        map[static_cast<std::size_t>(i)] =
            static_cast<int>((2 * std::int64_t{i} + 1) * candidate / (2 * std::int64_t{original}));
    return map;
}

std::uint64_t squaredError(Colour a, Colour b)
{
    std::uint64_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int difference = int(a >> shift & 0xFFu) - int(b >> shift & 0xFFu);
        sum += static_cast<std::uint64_t>(difference * difference);
    }
    return sum;
}

} // namespace

double peakSignalToNoise(const Raster& original, const Raster& candidate)
{
    if (original.empty())
        return std::numeric_limits<double>::infinity();
    if (candidate.empty() || candidate.width() > original.width() || candidate.height() > original.height())
        throw std::invalid_argument("a candidate must be no larger than its original");

    const std::vector<int> column = nearestAlong(original.width(), candidate.width());
    const std::vector<int> row = nearestAlong(original.height(), candidate.height());
    std::uint64_t error = 0;
    for (int y = 0; y < original.height(); ++y) {
        const std::span<const Colour> from = original.row(y);
        const std::span<const Colour> to = candidate.row(row[static_cast<std::size_t>(y)]);
        for (std::size_t x = 0; x < from.size(); ++x)
            error += squaredError(from[x], to[static_cast<std::size_t>(column[x])]);
    }
    if (error == 0)
        return std::numeric_limits<double>::infinity();
    const double meanSquaredError =
        static_cast<double>(error) / (3.0 * original.width() * static_cast<double>(original.height()));
    return 10.0 * std::log10(255.0 * 255.0 / meanSquaredError);
}

} // namespace corvalen
