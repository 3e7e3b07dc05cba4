// The colour tally against a plain count, with few colours and with more
// than it collects before it notes colours by a bit each.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/ColourTally.h"

namespace corvalen {
namespace {

std::vector<ColourCount> expectedCounts(const std::map<Colour, std::uint32_t>& all, std::uint32_t fewest)
{
    ColourCount commonest;
    std::vector<ColourCount> counts;
    for (const auto& [colour, count] : all) {
        if (count > commonest.count)
            commonest = {colour, count};
        if (count >= fewest)
            counts.push_back({colour, count});
    }
    if (commonest.count > 0 && commonest.count < fewest) {
        counts.push_back(commonest);
        std::sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.colour < b.colour; });
    }
    return counts;
}

std::vector<std::pair<Colour, std::uint32_t>> pairs(const std::vector<ColourCount>& counts)
{
    std::vector<std::pair<Colour, std::uint32_t>> result;
    for (const ColourCount& entry : counts)
        result.emplace_back(entry.colour, entry.count);
    return result;
}

TEST(ColourTally, CountsLikeAPlainCountAtAnyNumberOfColours)
{
    std::mt19937 random(3);
    // Mostly colours of their own, some repeated a few times, one often.
    for (const std::size_t added : {std::size_t{0}, std::size_t{1000}, (std::size_t{1} << 20) + 1000}) {
        for (const bool anyRepeated : {true, false}) {
            std::vector<Colour> colours;
            for (std::size_t i = 0; i < added; ++i) {
                const unsigned kind = random() % 100;
                colours.push_back(anyRepeated && kind < 3        ? rgb(7, 7, 7)
                                      : anyRepeated && kind < 10 ? static_cast<Colour>(random() % 5000)
                                                                 : static_cast<Colour>(i * 13 % 0x1000000));
            }
            std::map<Colour, std::uint32_t> all;
            for (const Colour colour : colours)
                ++all[colour];
            for (const std::uint32_t fewest : {1u, 4u, 0xFFFFFFFFu}) {
                ColourTally tally;
                tally.add(transparentOver(rgb(1, 2, 3)));
                for (const Colour colour : colours)
                    tally.add(colour);
                const std::vector<ColourCount> counted = tally.counted(fewest);
                ASSERT_EQ(pairs(counted), pairs(expectedCounts(all, fewest)))
                    << added << " " << anyRepeated << " " << fewest;
                EXPECT_TRUE(tally.anyTransparent());
                EXPECT_EQ(tableColour(counted, false), tableColour(expectedCounts(all, 1), false));
            }
        }
    }
}

} // namespace
} // namespace corvalen
