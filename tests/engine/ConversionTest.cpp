#include <gtest/gtest.h>

#include <random>

#include "common/Error.h"
#include "common/Messages.h"
#include "engine/ColourNotation.h"
#include "engine/Conversion.h"
#include "tests/support/TableText.h"
#include "tests/support/TestRasters.h"

namespace corvalen {
namespace {

using test::linesOf;
using test::rasterOf;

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

// The whole conversion: encoding, merging, collapse.
class ConversionCase : public ::testing::TestWithParam<TableCase> {};

TEST_P(ConversionCase, GivesTheFinalLines)
{
    EXPECT_EQ(linesOf(test::tableText(rasterOf(GetParam().width, GetParam().rows))), GetParam().expected);
}

const std::string redCell = "<td bgcolor=\"#FF0000\"></td>";
const std::string blueCell = "<td bgcolor=\"#0000FF\"></td>";

INSTANTIATE_TEST_SUITE_P(Engine, ConversionCase, ::testing::Values(
    TableCase{"OnePixel", 1, {"R"}, {head(1, 1), "<tr>" + redCell + "</tr>", "</table>"}},
    TableCase{"RunThenSingle", 3, {"WWK"},
              {head(3, 1), "<tr><td colspan=\"2\" bgcolor=\"#FFFFFF\"></td><td bgcolor=\"#000000\"></td></tr>", "</table>"}},
    TableCase{"WholeRowOneRun", 4, {"BBBB"}, {head(4, 1), "<tr><td colspan=\"4\" bgcolor=\"#0000FF\"></td></tr>", "</table>"}},
    TableCase{"OneStepInOneChannel", 2, {"Rr"},
              {head(2, 1), "<tr><td bgcolor=\"#FF0000\"></td><td bgcolor=\"#FE0000\"></td></tr>", "</table>"}},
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

// Noise with blocks of equal rows, big enough to be encoded in many batches on every core.
Raster bigPicture()
{
    std::mt19937 random(5);
    Raster raster(900, 800);
    for (int y = 0; y < raster.height(); ++y) {
        if (y > 0 && random() % 3 == 0) {
            std::copy(raster.row(y - 1).begin(), raster.row(y - 1).end(), raster.row(y).begin());
            continue;
        }
        for (Colour& pixel : raster.row(y))
            pixel = random() % 3 == 0 ? 0x00FFFFFFu : 0x00000080u;
    }
    return raster;
}

// Takes bytes up to its limit, then fails as a full disk does.
class FullSink final : public ByteSink {
public:
    explicit FullSink(std::size_t limit) : limit_(limit) {}
    void write(std::string_view bytes) override
    {
        if (taken_ + bytes.size() > limit_)
            throw Error(messages::streamWriteError);
        taken_ += bytes.size();
    }

private:
    std::size_t limit_;
    std::size_t taken_ = 0;
};

TEST(Conversion, SinkFailureStopsTheWorkAndReachesTheCaller)
{
    const Raster raster = bigPicture();
    const std::size_t total = test::tableText(raster).size();
    for (const std::size_t limit : {std::size_t{0}, std::size_t{100}, total / 2, total - 1}) {
        FullSink sink(limit);
        try {
            writeTable(raster, TableOptions{}, sink);
            ADD_FAILURE() << "no failure with a limit of " << limit;
        } catch (const Error& error) {
            EXPECT_EQ(error.kind(), ErrorKind::writeError) << "limit " << limit;
            EXPECT_EQ(error.what(), messages::streamWriteError.text);
        }
    }
}

TEST(Conversion, ProgressRisesInOrderToTheHeight)
{
    const Raster raster = bigPicture();
    std::vector<int> told;
    StringSink sink;
    writeTable(raster, TableOptions{}, sink, [&](int rows) { told.push_back(rows); });
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()) && std::adjacent_find(told.begin(), told.end()) == told.end());
    EXPECT_EQ(told.back(), raster.height());
}

TEST(ColourNotation, WritesRedGreenBlueFromBgrValue)
{
    EXPECT_EQ(colourNotation(0x000000FFu), "FF0000");
    EXPECT_EQ(colourNotation(0x00FF0000u), "0000FF");
    EXPECT_EQ(colourNotation(0x00123456u), "563412");
    EXPECT_EQ(colourNotation(0x000A0B0Cu), "0C0B0A");
}

} // namespace
} // namespace corvalen
