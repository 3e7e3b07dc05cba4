#include <gtest/gtest.h>

#include "ColourNotation.h"
#include "Conversion.h"
#include "EmptyRowCollapse.h"
#include "ReplStr.h"
#include "RowEncoder.h"
#include "RowMerge.h"
#include "TestRasters.h"

namespace corvalen {
namespace {

using test::rasterOf;

std::vector<std::string> linesOf(const LineList& list)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.count(); ++i)
        lines.push_back(list.at(i));
    return lines;
}

std::string head(int w, int h)
{
    return "<table width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">";
}

struct TableCase {
    const char* name;
    int width;
    std::vector<std::string> rows;
    std::vector<std::string> expected;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// Row encoding alone: one line per pixel row between head and foot.
class RowEncodingCase : public ::testing::TestWithParam<TableCase> {};

TEST_P(RowEncodingCase, GivesTheLinesOfTheStepList)
{
    LineList lines;
    encodeRows(rasterOf(GetParam().width, GetParam().rows), lines);
    EXPECT_EQ(linesOf(lines), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Encoder, RowEncodingCase, ::testing::Values(
    TableCase{"OnePixel", 1, {"R"}, {head(1, 1), "<tr><td bgcolor=\"#FF0000\"></td></tr>", "</table>"}},
    TableCase{"RunThenSingle", 3, {"WWK"},
              {head(3, 1), "<tr><td colspan=\"2\" bgcolor=\"#FFFFFF\"></td><td bgcolor=\"#000000\"></td></tr>", "</table>"}},
    TableCase{"WholeRowOneRun", 4, {"BBBB"}, {head(4, 1), "<tr><td colspan=\"4\" bgcolor=\"#0000FF\"></td></tr>", "</table>"}},
    TableCase{"WidthZero", 0, {"", ""}, {head(0, 2), "<tr></tr>", "<tr></tr>", "</table>"}},
    TableCase{"HeightZero", 5, {}, {head(5, 0), "</table>"}},
    TableCase{"OneStepInOneChannel", 2, {"Rr"},
              {head(2, 1), "<tr><td bgcolor=\"#FF0000\"></td><td bgcolor=\"#FE0000\"></td></tr>", "</table>"}},
    TableCase{"IdenticalRowsStayApart", 1, {"G", "G"},
              {head(1, 2), "<tr><td bgcolor=\"#00FF00\"></td></tr>", "<tr><td bgcolor=\"#00FF00\"></td></tr>", "</table>"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole conversion: encoding, merging, collapse.
class ConversionCase : public ::testing::TestWithParam<TableCase> {};

TEST_P(ConversionCase, GivesTheFinalLines)
{
    const Raster raster = rasterOf(GetParam().width, GetParam().rows);
    LineList lines;
    convert(raster, lines);
    EXPECT_EQ(linesOf(lines), GetParam().expected);

    StringSink streamed;
    writeTable(raster, TableOptions{}, streamed);
    EXPECT_EQ(streamed.text(), lines.join());
}

const std::string redCell = "<td bgcolor=\"#FF0000\"></td>";
const std::string blueCell = "<td bgcolor=\"#0000FF\"></td>";

INSTANTIATE_TEST_SUITE_P(Engine, ConversionCase, ::testing::Values(
    TableCase{"OnePixel", 1, {"R"}, {head(1, 1), "<tr>" + redCell + "</tr>", "</table>"}},
    TableCase{"TwoRowsMergeAboveADifferentOne", 2, {"RR", "RR", "RB"},
              {head(2, 3), "<tr><td rowspan=\"2\" colspan=\"2\" bgcolor=\"#FF0000\"></td></tr>", "<tr></tr>",
               "<tr>" + redCell + blueCell + "</tr>", "</table>"}},
    TableCase{"ThreeIdenticalThenDifferent", 3, {"WWK", "WWK", "WWK", "KKK"},
              {head(3, 4),
               "<tr><td rowspan=\"3\" colspan=\"2\" bgcolor=\"#FFFFFF\"></td><td rowspan=\"3\" bgcolor=\"#000000\"></td></tr>",
               "<tr></tr><tr></tr>", "<tr><td colspan=\"3\" bgcolor=\"#000000\"></td></tr>", "</table>"}},
    TableCase{"AllRowsIdentical", 2, {"RB", "RB", "RB", "RB"},
              {head(2, 4), "<tr><td rowspan=\"4\" bgcolor=\"#FF0000\"></td><td rowspan=\"4\" bgcolor=\"#0000FF\"></td></tr>",
               "<tr></tr><tr></tr><tr></tr>", "</table>"}},
    TableCase{"TwoBlocksAroundADifferentRow", 1, {"R", "R", "B", "R", "R"},
              {head(1, 5), "<tr><td rowspan=\"2\" bgcolor=\"#FF0000\"></td></tr>", "<tr></tr>", "<tr>" + blueCell + "</tr>",
               "<tr><td rowspan=\"2\" bgcolor=\"#FF0000\"></td></tr>", "<tr></tr>", "</table>"}},
    TableCase{"WidthZeroRowsGatherOnOneLine", 0, {"", "", ""}, {head(0, 3), "<tr></tr><tr></tr><tr></tr>", "</table>"}},
    TableCase{"WidthZeroOneRow", 0, {""}, {head(0, 1), "<tr></tr>", "</table>"}},
    TableCase{"HeightZero", 3, {}, {head(3, 0), "</table>"}},
    TableCase{"IdenticalButNotNeighbours", 1, {"R", "B", "R"},
              {head(1, 3), "<tr>" + redCell + "</tr>", "<tr>" + blueCell + "</tr>", "<tr>" + redCell + "</tr>", "</table>"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColourNotation, WritesRedGreenBlueFromBgrValue)
{
    EXPECT_EQ(colourNotation(0x000000FFu), "FF0000");
    EXPECT_EQ(colourNotation(0x00FF0000u), "0000FF");
    EXPECT_EQ(colourNotation(0x00123456u), "563412");
    EXPECT_EQ(colourNotation(0x000A0B0Cu), "0C0B0A");
}

TEST(ReplStr, ReplacesLeftToRightWithoutRescanningInsertedText)
{
    EXPECT_EQ(ReplStr("abc", "x", "y"), "abc");
    EXPECT_EQ(ReplStr("aab", "ab", "b"), "ab");
    EXPECT_EQ(ReplStr("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(ReplStr("<td a><td b>", "<td ", "<td rowspan=\"2\" "), "<td rowspan=\"2\" a><td rowspan=\"2\" b>");
    EXPECT_EQ(ReplStr("abc", "", "x"), "abc");
    EXPECT_EQ(ReplStr("", "a", "b"), "");
}

TEST(RowMergeStage, CapsBlocksWhenAskedAndLeavesOtherLinesAlone)
{
    LineList capped;
    LineListAppender out(capped);
    RowMerge merge(out, 2);
    for (const char* text : {"<tr><td x></tr>", "<tr><td x></tr>", "<tr><td x></tr>", "end"})
        merge.line(text);
    merge.finish();
    EXPECT_EQ(linesOf(capped), (std::vector<std::string>{"<tr><td rowspan=\"2\" x></tr>", "<tr></tr>", "<tr><td x></tr>", "end"}));
}

TEST(CollapseStage, JoinsEveryBoundaryBetweenEmptyRowEnds)
{
    LineList lines = LineList::split("a<tr></tr>\r\n<tr></tr>\r\n<tr></tr>b\r\nc\r\n<tr></tr>\r\n<tr></tr>\r\n");
    collapseEmptyRows(lines);
    EXPECT_EQ(linesOf(lines), (std::vector<std::string>{"a<tr></tr><tr></tr><tr></tr>b", "c", "<tr></tr><tr></tr>"}));
}

} // namespace
} // namespace corvalen
