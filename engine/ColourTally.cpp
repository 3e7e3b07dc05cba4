#include "engine/ColourTally.h"

#include <array>

namespace corvalen {

namespace {

// Least significant byte first, one stable counting pass per byte of the
// 24-bit colour.
void radixSort(std::vector<Colour>& colours)
{
    std::vector<Colour> sorted(colours.size());
    for (int shift = 0; shift < 24; shift += 8) {
        std::array<std::size_t, 257> start{};
        for (const Colour colour : colours)
            ++start[(colour >> shift & 0xFFu) + 1];
        for (std::size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        for (const Colour colour : colours)
            sorted[start[colour >> shift & 0xFFu]++] = colour;
        colours.swap(sorted);
    }
}

} // namespace

std::vector<ColourCount> ColourTally::counted()
{
    radixSort(colours_);
    std::vector<ColourCount> counts;
    for (const Colour colour : colours_) {
        if (counts.empty() || counts.back().colour != colour)
            counts.push_back({colour, 0});
        ++counts.back().count;
    }
    colours_ = {};
    return counts;
}

std::optional<Colour> tableColour(const std::vector<ColourCount>& counts, bool anyTransparent)
{
    if (anyTransparent || counts.empty())
        return std::nullopt;
    ColourCount best;
    for (const ColourCount& entry : counts)
        if (entry.count > best.count)
            best = entry;
    return best.colour;
}

} // namespace corvalen
