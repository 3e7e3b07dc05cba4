#include "engine/GridLines.h"

namespace corvalen {

GridLines::GridLines(int first, int end)
    : first_(first), end_(end), marked_(static_cast<std::size_t>(end > first ? end - first : 0), 0)
{
    if (!marked_.empty())
        marked_[0] = 1;
}

void GridLines::seal()
{
    prefix_.assign(marked_.size() + 1, 0);
    for (std::size_t i = 0; i < marked_.size(); ++i)
        prefix_[i + 1] = prefix_[i] + marked_[i];
}

std::vector<long long> GridLines::sizes(int scale) const
{
    std::vector<long long> sizes;
    for (std::size_t i = 0; i < marked_.size(); ++i) {
        if (marked_[i])
            sizes.push_back(0);
        sizes.back() += scale;
    }
    return sizes;
}

} // namespace corvalen
