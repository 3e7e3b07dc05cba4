// The browser-exact layout: one-pixel columns, runs cut at HTML's colspan
// limit, blocks of equal rows cut at its rowspan limit; nothing else changes.
#include <gtest/gtest.h>

#include "engine/Conversion.h"
#include "tests/support/TableText.h"
#include "tests/support/TestRasters.h"

namespace corvalen {
namespace {

const TableOptions exact(TableLayout::exact);

std::vector<std::string> tableLines(const Raster& raster, const TableOptions& options)
{
    return test::linesOf(test::tableText(raster, options));
}

std::string repeated(const std::string& text, std::size_t times)
{
    std::string result;
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

std::string cell(std::size_t span, const char* colour, std::size_t rowspan = 1)
{
    std::string text = "<td ";
    if (rowspan > 1)
        text += "rowspan=\"" + std::to_string(rowspan) + "\" ";
    if (span > 1)
        text += "colspan=\"" + std::to_string(span) + "\" ";
    return text + "bgcolor=\"#" + colour + "\"></td>";
}

// One row of runs, each given as (length, colour).
Raster rowOfRuns(const std::vector<std::pair<int, Colour>>& runs, int height = 1)
{
    int width = 0;
    for (const auto& run : runs)
        width += run.first;
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        for (const auto& [length, colour] : runs)
            for (int i = 0; i < length; ++i)
                raster.setPixel(x++, y, colour);
    }
    return raster;
}

const Colour red = rgb(255, 0, 0);
const Colour blue = rgb(0, 0, 255);

TEST(ExactColumns, ColumnGroupFollowsTheTableLine)
{
    const std::vector<std::string> lines = tableLines(test::rasterOf(3, {"RGB", "RGB"}), exact);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].starts_with("<table role=\"presentation\" width=\"3\" height=\"2\""));
    EXPECT_EQ(lines[1], "<colgroup><col width=\"1\"><col width=\"1\"><col width=\"1\"></colgroup>");
    EXPECT_TRUE(lines[2].starts_with("<tr><td rowspan=\"2\" bgcolor=\"#FF0000\">"));
    EXPECT_EQ(lines[3], "<tr></tr>");
    EXPECT_EQ(lines[4], "</table>");
}

// Every line but the head line and the column group line is the classic
// output where no span reaches a limit; the head line adds the role for
// screen readers, the fixed table layout and the dark-mode guard.
TEST(ExactColumns, ChangesNothingElseBelowTheLimits)
{
    const Raster raster = test::rasterOf(5, {"RRGBB", "RRGBB", "KKKKK", "WRWRW", "WRWRW", "WRWRW"});
    std::vector<std::string> withColumns = tableLines(raster, exact);
    withColumns.erase(withColumns.begin() + 1);
    std::vector<std::string> classic = tableLines(raster, TableOptions{});
    classic[0].insert(classic[0].size() - 1, " style=\"table-layout:fixed;color-scheme:only light\"");
    classic[0].insert(std::string_view("<table").size(), " role=\"presentation\"");
    EXPECT_EQ(withColumns, classic);
}

struct RunCase {
    const char* name;
    std::vector<std::pair<int, Colour>> runs;
    std::string cells;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class LongRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(LongRuns, AreCutIntoThousandsFromTheLeftAndOneRemainder)
{
    const std::vector<std::string> lines = tableLines(rowOfRuns(GetParam().runs), exact);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "<tr>" + GetParam().cells + "</tr>");
}

INSTANTIATE_TEST_SUITE_P(ExactColumns, LongRuns, ::testing::Values(
    RunCase{"AtTheLimit", {{1000, red}}, cell(1000, "FF0000")},
    RunCase{"OnePast", {{1001, red}}, cell(1000, "FF0000") + cell(1, "FF0000")},
    RunCase{"TwoAndAHalfThousand", {{2500, red}}, cell(1000, "FF0000") + cell(1000, "FF0000") + cell(500, "FF0000")},
    RunCase{"ExactMultiple", {{3000, blue}}, repeated(cell(1000, "0000FF"), 3)},
    RunCase{"BetweenShortRuns", {{2, blue}, {1999, red}, {1, blue}},
            cell(2, "0000FF") + cell(1000, "FF0000") + cell(999, "FF0000") + cell(1, "0000FF")},
    // Wider than a batch: the row is streamed in pieces, and the cut goes on across them.
    RunCase{"WiderThanABatch", {{1, blue}, {70500, red}, {1, blue}},
            cell(1, "0000FF") + repeated(cell(1000, "FF0000"), 70) + cell(500, "FF0000") + cell(1, "0000FF")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExactColumns, EveryPieceOfACutRunSpansTheMergedRows)
{
    const std::vector<std::string> lines = tableLines(rowOfRuns({{1500, red}}, 3), exact);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "<tr>" + cell(1000, "FF0000", 3) + cell(500, "FF0000", 3) + "</tr>");
    EXPECT_EQ(lines[3], "<tr></tr><tr></tr>");
}

struct BlockCase {
    const char* name;
    int height;
    std::vector<std::size_t> blocks; // rows of each merged block, top first
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class TallBlocks : public ::testing::TestWithParam<BlockCase> {};

// Each block: its first line with the block's rowspan (none for one row),
// then its empty rows gathered onto one line.
TEST_P(TallBlocks, AreMergedAsConsecutiveBlocksWithinTheRowspanLimit)
{
    const std::vector<std::string> lines = tableLines(Raster(1, GetParam().height, red), exact);
    std::vector<std::string> expected;
    for (const std::size_t rows : GetParam().blocks) {
        expected.push_back("<tr>" + cell(1, "FF0000", rows) + "</tr>");
        if (rows > 1)
            expected.push_back(repeated("<tr></tr>", rows - 1));
    }
    ASSERT_EQ(lines.size(), expected.size() + 3);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), lines.begin() + 2));
    EXPECT_EQ(lines.back(), "</table>");

    // The default layout keeps one block, whatever its height.
    const std::vector<std::string> classic = tableLines(Raster(1, GetParam().height, red), TableOptions{});
    EXPECT_EQ(classic[1], "<tr>" + cell(1, "FF0000", static_cast<std::size_t>(GetParam().height)) + "</tr>");
}

INSTANTIATE_TEST_SUITE_P(ExactColumns, TallBlocks, ::testing::Values(
    BlockCase{"AtTheLimit", 65534, {65534}},
    BlockCase{"OnePast", 65535, {65534, 1}},
    BlockCase{"TwoPast", 65536, {65534, 2}},
    BlockCase{"ThreeBlocks", 2 * 65534 + 7, {65534, 65534, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// A block cut at the limit is followed by a different row: the rows below
// the cut keep their own block.
TEST(ExactColumns, CutBlockFollowedByADifferentRow)
{
    Raster raster(1, 65536, red);
    raster.setPixel(0, 65535, blue);
    const std::vector<std::string> lines = tableLines(raster, exact);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "<tr>" + cell(1, "FF0000", 65534) + "</tr>");
    EXPECT_EQ(lines[4], "<tr>" + cell(1, "FF0000") + "</tr>");
    EXPECT_EQ(lines[5], "<tr>" + cell(1, "0000FF") + "</tr>");
}

TEST(ExactColumns, ProgressIsToldAfterEveryBlockWithoutChangingTheText)
{
    const Raster raster = test::rasterOf(2, {"RB", "RB", "KW"});
    std::vector<int> told;
    StringSink watched;
    writeTable(raster, exact, watched, [&](int rows) { told.push_back(rows); });
    EXPECT_EQ(watched.text(), test::tableText(raster, exact));
    EXPECT_EQ(told, (std::vector<int>{2, 3}));
}

} // namespace
} // namespace corvalen
