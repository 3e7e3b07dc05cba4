#include "fit/PictureDistance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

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

// The nearest-neighbour map of original columns to candidate columns, a
// chunk of columns at a time (a row can be 2^30 pixels long): the centre of
// column x is (2x + 1) / 2, in candidate columns (2x + 1) c / 2o.
class ColumnChunks {
public:
    static constexpr int chunk = 1 << 16;

    ColumnChunks(int original, int candidate)
        : step_(2 * static_cast<long long>(candidate)), whole_(2 * static_cast<long long>(original)),
          remainder_(candidate), original_(original)
    {
    }

    // Maps the next chunk; false once every column has been.
    bool next()
    {
        begin_ += static_cast<int>(map_.size());
        map_.clear();
        const int end = static_cast<int>(std::min<long long>(original_, static_cast<long long>(begin_) + chunk));
        for (int x = begin_; x < end; ++x) {
            map_.push_back(from_);
            for (remainder_ += step_; remainder_ >= whole_; remainder_ -= whole_)
                ++from_;
        }
        return !map_.empty();
    }

    // The chunk's first original column, and the candidate column of each.
    int begin() const { return begin_; }
    const std::vector<int>& candidateColumns() const { return map_; }

private:
    long long step_;
    long long whole_;
    long long remainder_;
    int original_;
    int from_ = 0;
    int begin_ = 0;
    std::vector<int> map_;
};

struct Error {
    std::uint64_t squared = 0;
    std::uint64_t opaque = 0;
    std::vector<Colour> enlarged; // the candidate's row under the original's, a chunk of it
};

// Pixels whose squared errors (each at most 3 * 255^2) add up within 32 bits.
constexpr std::size_t pixelsPerSum = 4096;

// The squared errors of equally long runs of pixels, in 32-bit sums that
// the compiler can compute several at a time.
std::uint64_t squaredErrors(const Colour* from, const Colour* to, std::size_t count)
{
    std::uint64_t total = 0;
    for (std::size_t begin = 0; begin < count; begin += pixelsPerSum) {
        const std::size_t end = std::min(count, begin + pixelsPerSum);
        std::uint32_t sum = 0;
        for (std::size_t x = begin; x < end; ++x)
            for (int shift = 0; shift < 24; shift += 8) {
                const int difference = int(from[x] >> shift & 0xFFu) - int(to[x] >> shift & 0xFFu);
                sum += static_cast<std::uint32_t>(difference * difference);
            }
        total += sum;
    }
    return total;
}

// One row's part: original pixels from `from`, the candidate's row `to`.
void addRowError(const Colour* from, const Colour* to, const std::vector<int>& columns, bool opaque, Error& error)
{
    const std::size_t count = columns.size();
    if (opaque) {
        error.enlarged.resize(count);
        for (std::size_t x = 0; x < count; ++x)
            error.enlarged[x] = to[columns[x]];
        error.squared += squaredErrors(from, error.enlarged.data(), count);
        error.opaque += count;
        return;
    }
    for (std::size_t x = 0; x < count; ++x) {
        if (isTransparent(from[x]))
            continue;
        ++error.opaque;
        error.squared += squaredError(from[x], to[columns[x]]);
    }
}

} // namespace

double peakSignalToNoise(const Raster& original, const Raster& candidate)
{
    if (original.empty())
        return std::numeric_limits<double>::infinity();
    if (candidate.empty() || candidate.width() > original.width() || candidate.height() > original.height())
        throw std::invalid_argument("a candidate must be no larger than its original");

    const bool opaque = !original.mayHoldTransparency();
    Error error;
    ColumnChunks chunks(original.width(), candidate.width());
    while (chunks.next())
        for (int y = 0; y < original.height(); ++y)
            addRowError(original.row(y).data() + chunks.begin(),
                        candidate.row(nearestAlong(y, original.height(), candidate.height())).data(),
                        chunks.candidateColumns(), opaque, error);
    if (error.squared == 0)
        return std::numeric_limits<double>::infinity();
    const double meanSquaredError = static_cast<double>(error.squared) / (3.0 * static_cast<double>(error.opaque));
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
    ColumnChunks chunks(width, candidate.width());
    while (chunks.next()) {
        const std::vector<int>& columns = chunks.candidateColumns();
        int previous = -1;
        for (int y = 0; y < height; ++y) {
            const int source = nearestAlong(y, height, candidate.height());
            Colour* out = target.row(y).data() + chunks.begin();
            if (source == previous) {
                const Colour* above = target.row(y - 1).data() + chunks.begin();
                std::copy(above, above + columns.size(), out);
                continue;
            }
            previous = source;
            const Colour* in = candidate.row(source).data();
            for (std::size_t x = 0; x < columns.size(); ++x)
                out[x] = in[columns[x]];
        }
    }
}

} // namespace corvalen
