// Enlarged tables: at a scale every size written grows by it, the cells stay
// as they are, and the text hardly grows.
#include <gtest/gtest.h>

#include <cmath>

#include "convert/LayoutNames.h"
#include "common/Error.h"
#include "engine/EmailTable.h"
#include "tests/reader/TableReader.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/SamplePictures.h"
#include "tests/support/TableText.h"

namespace corvalen {
namespace {

using test::cellsIn;
using test::SamplePicture;
using test::tableText;

// A scale is checked when the options are made: no table is ever written at
// a scale outside 1 to 16 (0 would draw nothing, and divide in the email layout).
TEST(Scale, OptionsTakeOnlyOneToSixteen)
{
    for (const int scale : {1, 2, 16})
        EXPECT_EQ(TableOptions::checked(TableLayout::email, scale).scale(), scale);
    for (const int scale : {0, -1, 17, 1 << 30}) {
        try {
            TableOptions::checked(TableLayout::email, scale);
            ADD_FAILURE() << "scale " << scale << " taken";
        } catch (const Error& error) {
            EXPECT_EQ(error.kind(), ErrorKind::notValid);
            EXPECT_EQ(std::string(error.what()),
                      "Scale " + std::to_string(scale) + " is not valid; it must be from 1 to 16");
        }
    }
}


std::vector<SamplePicture> scaledPictures()
{
    using namespace test;
    return {
        {"one pixel", [] { return Raster(1, 1, rgb(1, 2, 3)); }},
        {"one row", [] { return longRunsPicture(300, 1); }},
        {"one column", [] { return tallBlocksPicture(1, 300); }},
        {"long runs", [] { return longRunsPicture(500, 7); }},
        {"screenshot", [] { return screenshotPicture(200, 120); }},
        {"pixel art", [] { return pixelArtPicture(16, 2); }},
        {"anti-aliased logo", [] { return antiAliasedLogoPicture(100); }},
        {"photo", [] { return photoPicture(60, 40); }},
        {"more grid columns than colspan allows", [] { return wideBandsPicture(2500, 6); }},
        {"taller than an email table once enlarged", [] { return tallBlocksPicture(12, 700); }},
    };
}

struct ScaledLayout {
    TableLayout layout;
    int scale;
};

class ScaledReadBack : public ::testing::TestWithParam<ScaledLayout> {};

TEST_P(ScaledReadBack, DrawsTheNearestNeighbourEnlargement)
{
    const auto [layout, scale] = GetParam();
    for (const SamplePicture& sample : scaledPictures()) {
        const Raster picture = sample.draw();
        const std::string text = tableText(picture, layout, scale);
        // Each scale x scale square of the page read as one pixel: every size a multiple of the scale.
        const test::ReadTable read = test::readTable(text, picture.width(), picture.height(), scale);
        EXPECT_EQ(read.fault, "") << sample.name;
        EXPECT_EQ(test::firstDifference(read.picture, picture), "") << sample.name;
        EXPECT_EQ(read.cellsOverlapping, 0) << sample.name;
        EXPECT_EQ(read.cellsOfWrongSize, 0) << sample.name;
        for (const test::TableShape& table : read.tables)
            if (layout == TableLayout::email) {
                EXPECT_LE(table.height, emailMaxTableRows) << sample.name;
                EXPECT_LE(table.gridColumns, emailMaxGridColumns) << sample.name;
            }
        // Enlarging cuts no cell, except where an email band must end sooner.
        if (layout != TableLayout::email || picture.height() * scale <= emailMaxTableRows) {
            EXPECT_EQ(cellsIn(text), cellsIn(tableText(picture, layout, 1))) << sample.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScaledReadBack,
                         ::testing::Values(ScaledLayout{TableLayout::exact, 2}, ScaledLayout{TableLayout::exact, 7},
                                           ScaledLayout{TableLayout::compact, 2}, ScaledLayout{TableLayout::compact, 7},
                                           ScaledLayout{TableLayout::email, 2}, ScaledLayout{TableLayout::email, 7}),
                         [](const auto& info) {
                             return std::string(convert::nameOf(info.param.layout)) + "At" + std::to_string(info.param.scale);
                         });

// The flat pictures grow by the digits their sizes gain. A compact table
// says a size once per grid column and row: at most 2 % more at any scale.
// An email table says every cell's size: it grows by a few bytes a cell.
TEST(Scale, CompactGrowsByAtMostTwoPercent)
{
    for (const SamplePicture& sample : test::flatSamplePictures()) {
        const Raster picture = sample.draw();
        std::cout << sample.name;
        for (const TableLayout layout : {TableLayout::compact, TableLayout::email}) {
            const double unscaled = static_cast<double>(tableText(picture, layout, 1).size());
            std::cout << (layout == TableLayout::email ? "; email " : ": compact ") << unscaled << " bytes, at 2/4/8/16:";
            for (const int scale : {2, 4, 8, 16}) {
                const double growth = static_cast<double>(tableText(picture, layout, scale).size()) / unscaled - 1;
                std::cout << " +" << std::round(growth * 1000) / 10 << " %";
                if (layout == TableLayout::compact) {
                    EXPECT_LE(growth, 0.02) << sample.name << " at " << scale;
                }
            }
        }
        std::cout << "\n";
    }
}

// The exact layout's cells have no size: only the table's size and its
// columns' widths say the scale, and the rows stay byte for byte.
TEST(Scale, ExactScalesItsTableAndColumnsAndKeepsItsRows)
{
    const Raster picture = test::longRunsPicture(1500, 5);
    const std::vector<std::string> one = test::linesOf(tableText(picture, TableLayout::exact, 1));
    const std::vector<std::string> five = test::linesOf(tableText(picture, TableLayout::exact, 5));
    ASSERT_EQ(one.size(), five.size());
    EXPECT_EQ(five[0], "<table role=\"presentation\" width=\"7500\" height=\"25\" border=\"0\" cellspacing=\"0\" "
                       "cellpadding=\"0\" style=\"table-layout:fixed;color-scheme:only light\">");
    std::string columns = "<colgroup>";
    for (int x = 0; x < picture.width(); ++x)
        columns += "<col width=\"5\">";
    EXPECT_EQ(five[1], columns + "</colgroup>");
    for (std::size_t i = 2; i < one.size(); ++i)
        EXPECT_EQ(five[i], one[i]) << "line " << i;
}

} // namespace
} // namespace corvalen
