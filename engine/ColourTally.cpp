#include "engine/ColourTally.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace corvalen {

namespace {

// Least significant half first, one stable counting pass per 12 bits of the
// 24-bit colour: two passes over the colours, with counts that stay in the
// processor's cache.
void radixSort(std::vector<Colour>& colours)
{
    constexpr unsigned bits = 12;
    constexpr Colour digit = (1u << bits) - 1;
    std::vector<Colour> sorted(colours.size());
    for (unsigned shift = 0; shift < 24; shift += bits) {
        std::vector<std::size_t> start(std::size_t{1} << bits | 1, 0);
        for (const Colour colour : colours)
            ++start[(colour >> shift & digit) + 1];
        for (std::size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        for (const Colour colour : colours)
            sorted[start[colour >> shift & digit]++] = colour;
        colours.swap(sorted);
    }
}

} // namespace

void ColourTally::noteSeenColours()
{
    seen_.assign(std::size_t{1} << 18, 0);
    const std::vector<Colour> collected = std::exchange(colours_, {});
    for (const Colour colour : collected)
        noteSeen(colour);
}

std::vector<ColourCount> ColourTally::counted(std::uint32_t fewest)
{
    radixSort(colours_);
    std::vector<ColourCount> counts;
    ColourCount commonest;
    const auto keep = [&](const ColourCount& entry) {
        if (entry.count >= fewest)
            counts.push_back(entry);
        if (entry.count > commonest.count)
            commonest = entry;
    };
    // How often the colour is in colours_ from next on, which moves past it.
    std::size_t next = 0;
    const auto collected = [&](Colour colour) {
        const std::size_t first = next;
        while (next < colours_.size() && colours_[next] == colour)
            ++next;
        return static_cast<std::uint32_t>(next - first);
    };
    if (seen_.empty()) {
        while (next < colours_.size()) {
            const Colour colour = colours_[next];
            keep({colour, collected(colour)});
        }
    } else if (fewest <= 1) {
        // Every colour seen, with its repeats.
        for (std::size_t word = 0; word < seen_.size(); ++word)
            for (std::uint64_t bits = seen_[word]; bits != 0; bits &= bits - 1) {
                const auto colour = static_cast<Colour>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
                keep({colour, 1 + collected(colour)});
            }
    } else {
        // Colours seen once count 1: the lowest of them is the commonest
        // unless a colour is repeated.
        commonest = {lowest_, 1};
        while (next < colours_.size()) {
            const Colour colour = colours_[next];
            keep({colour, 1 + collected(colour)});
        }
    }
    if (commonest.count > 0 && commonest.count < fewest) {
        const auto after = std::find_if(counts.begin(), counts.end(),
                                        [&](const ColourCount& entry) { return entry.colour > commonest.colour; });
        counts.insert(after, commonest);
    }
    colours_ = {};
    seen_ = {};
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
