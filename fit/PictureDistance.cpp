#include "fit/PictureDistance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace corvalen {

namespace {

std::uint64_t squaredError(Colour a, Colour b)
{
    std::uint64_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int difference = int(a >> shift & 0xFFu) - int(b >> shift & 0xFFu);
        sum += static_cast<std::uint64_t>(difference * difference);
    }
    return sum;
}

// Calls visit(x, candidateX) for every original column, walking the
// nearest-neighbour map without holding it (a row can be 2^30 pixels long):
// the centre of column x is (2x + 1) / 2, in candidate columns (2x + 1) c / 2o.
template <typename Visit>
void forEachColumn(int original, int candidate, Visit&& visit)
{
    const long long step = 2 * static_cast<long long>(candidate);
    const long long whole = 2 * static_cast<long long>(original);
    long long remainder = candidate;
    int from = 0;
    for (int x = 0; x < original; ++x) {
        visit(x, from);
        for (remainder += step; remainder >= whole; remainder -= whole)
            ++from;
    }
}

} // namespace

double peakSignalToNoise(const Raster& original, const Raster& candidate)
{
    if (original.empty())
        return std::numeric_limits<double>::infinity();
    if (candidate.empty() || candidate.width() > original.width() || candidate.height() > original.height())
        throw std::invalid_argument("a candidate must be no larger than its original");

    std::uint64_t error = 0;
    std::uint64_t opaque = 0;
    for (int y = 0; y < original.height(); ++y) {
        const Colour* from = original.row(y).data();
        const Colour* to = candidate.row(nearestAlong(y, original.height(), candidate.height())).data();
        forEachColumn(original.width(), candidate.width(), [&](int x, int candidateX) {
            if (isTransparent(from[x]))
                return;
            ++opaque;
            error += squaredError(from[x], to[candidateX]);
        });
    }
    if (error == 0)
        return std::numeric_limits<double>::infinity();
    const double meanSquaredError = static_cast<double>(error) / (3.0 * static_cast<double>(opaque));
    return 10.0 * std::log10(255.0 * 255.0 / meanSquaredError);
}

Raster enlarge(const Raster& candidate, int width, int height)
{
    Raster result(width, height);
    enlargeInto(candidate, result);
    return result;
}

void enlargeInto(const Raster& candidate, Raster& target)
{
    const int width = target.width();
    const int height = target.height();
    if (candidate.empty() || candidate.width() > width || candidate.height() > height)
        throw std::invalid_argument("enlarging needs a size no smaller than the candidate's");
    if (candidate.mayHoldTransparency())
        target.noteTransparency();
    int previous = -1;
    for (int y = 0; y < height; ++y) {
        const int source = nearestAlong(y, height, candidate.height());
        const std::span<Colour> out = target.row(y);
        if (source == previous) {
            const std::span<const Colour> above = target.row(y - 1);
            std::copy(above.begin(), above.end(), out.begin());
            continue;
        }
        previous = source;
        const Colour* in = candidate.row(source).data();
        forEachColumn(width, candidate.width(),
                      [&](int x, int candidateX) { out[static_cast<std::size_t>(x)] = in[candidateX]; });
    }
}

} // namespace corvalen
