// The report line and the budget's note: counts in English's singular and
// plural, and a budget that leaves more colours than the picture had says why.
#include <gtest/gtest.h>

#include <cmath>

#include "convert/ReportText.h"

namespace corvalen::convert {
namespace {

ConversionOutcome outcomeOf(std::uint64_t colours, std::uint64_t cells, std::uint64_t bytes)
{
    ConversionOutcome outcome;
    outcome.layout = TableLayout::compact;
    outcome.width = 320;
    outcome.height = 200;
    outcome.colours = colours;
    outcome.cells = cells;
    outcome.bytes = bytes;
    return outcome;
}

BudgetOutcome shrunk(std::uint64_t before, std::uint64_t after)
{
    return {.maxBytes = 80000, .originalColours = before, .colours = after, .scaleEighths = 5, .closeness = 31.24,
            .changed = true, .bytes = 79412};
}

BudgetOutcome inBlocks(std::uint64_t before, std::uint64_t after)
{
    return {.maxBytes = 1, .originalColours = before, .colours = after, .closeness = 35.26, .changed = true,
            .inBlocks = true, .smallestBlockWidth = 2, .smallestBlockHeight = 3, .bytes = 1};
}

struct LineCase {
    const char* name;
    ConversionOutcome outcome;
    std::string line;
    std::string note;
};

ConversionOutcome with(ConversionOutcome outcome, BudgetOutcome budget)
{
    outcome.budget = budget;
    return outcome;
}

TEST(ReportText, CountsTakeTheirSingularAndAFitWithMoreColoursSaysWhy)
{
    const LineCase cases[] = {
        {"one of each", outcomeOf(1, 1, 1), "compact, 320 x 200, 1 colour, 1 cell, 1 byte", ""},
        {"many, grouped", outcomeOf(4318, 1204, 79412), "compact, 320 x 200, 4 318 colours, 1 204 cells, 79 412 bytes",
         ""},
        {"none", outcomeOf(0, 0, 0), "compact, 320 x 200, 0 colours, 0 cells, 0 bytes", ""},
        {"shrunk, fewer colours", with(outcomeOf(48, 10, 79412), shrunk(4318, 48)),
         "compact, 320 x 200, 48 colours, 10 cells, 79 412 bytes; within 80 000 bytes: 4 318 colours -> 48, 62.5 %, "
         "31.2 dB",
         "4 318 colours -> 48, 62.5 %, 79 412 bytes"},
        {"shrunk, blended into more", with(outcomeOf(1193, 10, 79412), shrunk(256, 1193)),
         "compact, 320 x 200, 1 193 colours, 10 cells, 79 412 bytes; within 80 000 bytes: 256 colours -> 1 193 (new "
         "ones blended where pixels merge), 62.5 %, 31.2 dB",
         "256 colours -> 1 193 (new ones blended where pixels merge), 62.5 %, 79 412 bytes"},
        {"one colour kept", with(outcomeOf(1, 1, 1), inBlocks(1, 1)),
         "compact, 320 x 200, 1 colour, 1 cell, 1 byte; within 1 byte: 1 colour -> 1, drawn 320 x 200, smallest "
         "block 2 x 3, 35.3 dB",
         "1 colour -> 1, drawn 320 x 200, smallest block 2 x 3, 35.3 dB, 1 byte"},
        {"blocks blended into more", with(outcomeOf(16, 1, 1), inBlocks(4, 16)),
         "compact, 320 x 200, 16 colours, 1 cell, 1 byte; within 1 byte: 4 colours -> 16 (new ones blended where "
         "pixels merge), drawn 320 x 200, smallest block 2 x 3, 35.3 dB",
         "4 colours -> 16 (new ones blended where pixels merge), drawn 320 x 200, smallest block 2 x 3, 35.3 dB, "
         "1 byte"},
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(reportLine(c.outcome), c.line) << c.name;
        EXPECT_EQ(budgetNote(c.outcome), c.note) << c.name;
    }
}

TEST(ReportText, ABudgetThatChangedNothingIsToldInTheLineOnly)
{
    BudgetOutcome kept{.maxBytes = 80000, .originalColours = 48, .colours = 48, .closeness = INFINITY};
    const ConversionOutcome outcome = with(outcomeOf(48, 10, 900), kept);
    EXPECT_EQ(reportLine(outcome), "compact, 320 x 200, 48 colours, 10 cells, 900 bytes; within 80 000 bytes: as it is");
    EXPECT_EQ(budgetNote(outcome), "");
}

} // namespace
} // namespace corvalen::convert
