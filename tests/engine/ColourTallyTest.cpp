// The colour tally against a plain count, with few colours, with more than
// it collects before it counts in a counter a colour, and with a colour
// counted past what a counter holds; a tally emptied by its answer counts
// again from nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>

#include "engine/ColourTally.h"

namespace corvalen {
namespace {

std::vector<std::pair<Colour, std::uint32_t>> plainCommonest(const std::vector<Colour>& colours, std::size_t most)
{
    std::map<Colour, std::uint32_t> all;
    for (const Colour colour : colours)
        ++all[colour];
    std::vector<std::pair<Colour, std::uint32_t>> counts(all.begin(), all.end());
    // Commonest first; a stable sort keeps the lower colour first among equals.
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    counts.resize(std::min(counts.size(), most));
    return counts;
}

std::vector<std::pair<Colour, std::uint32_t>> pairs(const std::vector<ColourCount>& counts)
{
    std::vector<std::pair<Colour, std::uint32_t>> result;
    for (const ColourCount& entry : counts)
        result.emplace_back(entry.colour, entry.count);
    return result;
}

struct TallyCase {
    std::size_t added;
    unsigned oftenPercent; // of one colour, rgb(7, 7, 7)
    unsigned repeatedPercent; // of colours among 5000
};

constexpr TallyCase tallyCases[] = {
    {0, 3, 7},
    {1000, 0, 0},                            // every colour once: ties broken by colour
    {1000, 3, 7},
    {900'000, 10, 7},                        // listed, across every group of high bits, one colour 90 000 times
    {(std::size_t{1} << 20) + 1000, 0, 0},   // counters, no repeats
    {(std::size_t{1} << 20) + 1000, 3, 7},   // counters, repeats
    {(std::size_t{1} << 20) + 1000, 10, 0},  // one colour past a full counter
};

std::vector<Colour> coloursOf(const TallyCase& tallyCase, std::mt19937& random)
{
    std::vector<Colour> colours;
    for (std::size_t i = 0; i < tallyCase.added; ++i) {
        const unsigned kind = random() % 100;
        colours.push_back(kind < tallyCase.oftenPercent                              ? rgb(7, 7, 7)
                          : kind < tallyCase.oftenPercent + tallyCase.repeatedPercent ? static_cast<Colour>(random() % 5000)
                                                                                      : static_cast<Colour>(i * 13 % 0x1000000));
    }
    return colours;
}

TEST(ColourTally, FindsTheCommonestLikeAPlainCount)
{
    std::mt19937 random(3);
    for (const TallyCase& tallyCase : tallyCases) {
        const std::vector<Colour> colours = coloursOf(tallyCase, random);
        // One tally, counting again after each answer, as it does tile after tile.
        ColourTally tally;
        for (const std::size_t most : {std::size_t{1}, std::size_t{5}, std::size_t{4000}}) {
            const bool transparent = most != 5;
            if (transparent)
                tally.add(transparentOver(rgb(1, 2, 3)));
            for (const Colour colour : colours)
                tally.add(colour);
            EXPECT_EQ(tally.anyTransparent(), transparent);
            const std::vector<ColourCount> commonest = tally.commonest(most);
            ASSERT_EQ(pairs(commonest), plainCommonest(colours, most)) << tallyCase.added << " " << most;
            EXPECT_FALSE(tally.anyTransparent());
            EXPECT_EQ(tableColour(commonest, false),
                      commonest.empty() ? std::nullopt : std::optional<Colour>(plainCommonest(colours, 1)[0].first));
            EXPECT_EQ(tableColour(commonest, true), std::nullopt);
        }
    }
}

// Adds every case's colours, a transparent one in their middle, to a tally
// through addAll, and expects what a plain count gives.
template <class AddAll>
void expectAPlainCount(unsigned seed, AddAll addAll)
{
    std::mt19937 random(seed);
    for (const TallyCase& tallyCase : tallyCases) {
        std::vector<Colour> colours = coloursOf(tallyCase, random);
        colours.insert(colours.begin() + static_cast<std::ptrdiff_t>(colours.size() / 2), transparentOver(rgb(1, 2, 3)));
        ColourTally tally;
        addAll(colours, tally);
        EXPECT_EQ(tally.anyTransparent(), !colours.empty()) << tallyCase.added;
        std::erase_if(colours, isTransparent);
        EXPECT_EQ(pairs(tally.commonest(4000)), plainCommonest(colours, 4000)) << tallyCase.added;
    }
}

// Colours gathered in batches on threads of their own, as the bands of a
// picture are, and added in order give what adding every colour one by one
// gives, also where batches take the tally from its list to its counters.
// A batch filled in too little room says the room it needs, and is filled
// again in that.
TEST(ColourTally, CountsBatchesLikeAPlainCount)
{
    expectAPlainCount(5, [](const std::vector<Colour>& colours, ColourTally& tally) {
        constexpr std::size_t batchLength = 100'000;
        std::vector<ColourBatch> batches((colours.size() + batchLength - 1) / batchLength);
        {
            std::vector<std::jthread> threads;
            for (std::size_t batch = 0; batch < batches.size(); ++batch)
                threads.emplace_back([&, batch] {
                    const std::size_t first = batch * batchLength;
                    const std::size_t end = std::min(first + batchLength, colours.size());
                    const auto fill = [&](std::size_t room) {
                        ColourBatch::Filling filling(batches[batch], room);
                        for (std::size_t at = first; at < end; ++at)
                            filling.add(colours[at]);
                        return filling.roomNeeded();
                    };
                    const std::size_t tooLittle = batch % 2 == 0 ? batchLength : (end - first) / 2;
                    const std::size_t needed = fill(tooLittle);
                    if (needed > tooLittle)
                        fill(needed);
                });
        }
        for (const ColourBatch& batch : batches)
            tally.add(batch);
    });
}

// Colours added a list at a time, as a tile's are, give what adding them one
// by one gives, also where a list takes the tally from its list to its
// counters; a transparent colour in a list is noted, not counted.
TEST(ColourTally, CountsListsLikeAPlainCount)
{
    expectAPlainCount(7, [](const std::vector<Colour>& colours, ColourTally& tally) {
        constexpr std::size_t listLength = 300'000;
        for (std::size_t first = 0; first < colours.size(); first += listLength)
            tally.add(std::span<const Colour>(colours).subspan(first, std::min(listLength, colours.size() - first)));
    });
}

} // namespace
} // namespace corvalen
