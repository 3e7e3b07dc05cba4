// Grid lines against a plain list of marked positions, across the 64-position
// words they are kept in.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/GridLines.h"

namespace corvalen {
namespace {

TEST(GridLines, CountAndSizeLikeTheMarksThemselves)
{
    std::mt19937 random(11);
    for (const int length : {0, 1, 63, 64, 65, 127, 128, 129, 1000}) {
        for (const int first : {0, 5}) {
            GridLines lines(first, first + length);
            std::vector<bool> marked(static_cast<std::size_t>(length), false);
            if (length > 0)
                marked[0] = true;
            for (int i = 0; i < length / 3; ++i) {
                const int at = static_cast<int>(random() % static_cast<unsigned>(length));
                marked[static_cast<std::size_t>(at)] = true;
                lines.mark(first + at);
            }
            lines.seal();
            std::vector<long long> sizes;
            int count = 0;
            for (int at = 0; at < length; ++at) {
                if (marked[static_cast<std::size_t>(at)]) {
                    sizes.push_back(0);
                    ++count;
                }
                sizes.back() += 3;
            }
            EXPECT_EQ(lines.count(), count) << length;
            EXPECT_EQ(lines.sizes(3), sizes) << length;
            for (int from = 0; from <= length; from += 7)
                for (int to = from; to <= length; to += 13) {
                    int within = 0;
                    for (int at = from; at < to; ++at)
                        within += marked[static_cast<std::size_t>(at)];
                    ASSERT_EQ(lines.linesWithin(first + from, first + to), within)
                        << length << " " << from << " " << to;
                }
        }
    }
}

// Marks gathered a word at a time, by one thread or shared with others, give
// the lines that marking each position gives, also when the marks go back to
// a word they left and the lines do not start on a word's first bit.
TEST(GridLines, GatheredMarksGiveTheLinesOfEachMark)
{
    std::mt19937 random(13);
    for (const int length : {1, 64, 200, 1000}) {
        const int first = 5;
        std::vector<int> positions;
        for (int i = 0; i < length / 2; ++i)
            positions.push_back(first + static_cast<int>(random() % static_cast<unsigned>(length)));
        GridLines direct(first, first + length);
        GridLines local(first, first + length);
        GridLines shared(first, first + length);
        {
            GridLines::LocalMarks localMarks(local);
            GridLines::SharedMarks sharedMarks(shared);
            for (const int position : positions) {
                direct.mark(position);
                localMarks.mark(position);
                sharedMarks.mark(position);
            }
        }
        for (GridLines* lines : {&direct, &local, &shared})
            lines->seal();
        EXPECT_EQ(local.sizes(), direct.sizes()) << length;
        EXPECT_EQ(shared.sizes(), direct.sizes()) << length;
    }
}

} // namespace
} // namespace corvalen
