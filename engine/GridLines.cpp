/*
 * Builds the bit set with position first marked, the running per-word counts that seal() prepares,
 * and the grid column widths taken from the marks.
 */
#include "engine/GridLines.h"

namespace corvalen {

GridLines::GridLines(int first, int end)
    : first_(first), end_(end), marked_((static_cast<std::size_t>(end > first ? end - first : 0) + 63) / 64, 0)
{
    if (end > first)
        mark(first);
}

void GridLines::seal()
{
    counted_.assign(marked_.size() + 1, 0);
    for (std::size_t i = 0; i < marked_.size(); ++i)
        counted_[i + 1] = counted_[i] + std::popcount(marked_[i]);
}

std::vector<long long> GridLines::sizes(int scale) const
{
    std::vector<long long> sizes;
    long long previous = -1;
    for (std::size_t word = 0; word < marked_.size(); ++word)
        for (std::uint64_t bits = marked_[word]; bits != 0; bits &= bits - 1) {
            const long long position = static_cast<long long>(word * 64) + std::countr_zero(bits);
            if (previous >= 0)
                sizes.push_back((position - previous) * scale);
            previous = position;
        }
    if (previous >= 0)
        sizes.push_back((static_cast<long long>(end_ - first_) - previous) * scale);
    return sizes;
}

} // namespace corvalen
