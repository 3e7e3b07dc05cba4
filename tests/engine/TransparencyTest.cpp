// Transparent pixels: the classic layout draws them as the colour they keep,
// white, or a GIF's transparent entry in its own colour; the exact layout gives them cells without
// a colour. (The compact and email layouts are read back in LayoutsTest.)
#include <gtest/gtest.h>

#include "TestRasters.h"
#include "engine/Conversion.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TableText.h"

namespace corvalen {
namespace {

std::string tableText(const Raster& raster, TableLayout layout)
{
    return test::tableText(raster, TableOptions(layout));
}

// A row wider than the engine's batches, so that it is streamed: a white run
// with transparent white in its middle, the same row below it with opaque white.
Raster wideRows()
{
    Raster raster(70000, 3, rgb(255, 255, 255));
    for (int x = 30000; x < 40000; ++x)
        raster.setPixel(x, 1, transparentOver(rgb(255, 255, 255)));
    raster.setPixel(69999, 2, rgb(0, 0, 0));
    return raster;
}

struct ClassicCase {
    const char* name;
    Raster picture;
};

// Each picture would split a run or a block of equal rows if the flag counted.
std::vector<ClassicCase> classicCases()
{
    return {
        {"transparent white within a white run", test::rasterOf(4, {"WttW", "RRRR"})},
        {"rows equal but for transparency merge", test::rasterOf(3, {"tWR", "WtR", "ttR", "RRR"})},
        {"transparent that keeps red beside red", test::rasterOf(4, {"RTTR", "TRRT", "RRRR"})},
        {"streamed wide rows", wideRows()},
    };
}

TEST(ClassicLayout, DrawsTransparentPixelsAsTheColourTheyKeep)
{
    for (const ClassicCase& c : classicCases()) {
        ASSERT_TRUE(c.picture.mayHoldTransparency()) << c.name;
        EXPECT_EQ(tableText(c.picture, TableLayout::classic), tableText(test::withoutTransparency(c.picture), TableLayout::classic))
            << c.name;
        // The other layouts do see the difference.
        EXPECT_NE(tableText(c.picture, TableLayout::exact), tableText(test::withoutTransparency(c.picture), TableLayout::exact))
            << c.name;
    }
}

TEST(ExactLayout, TransparentCellsHaveNoColour)
{
    const std::vector<std::string> lines = test::linesOf(tableText(test::rasterOf(3, {"ttR", "ttR", "WtT"}), TableLayout::exact));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "<tr><td rowspan=\"2\" colspan=\"2\"></td><td rowspan=\"2\" bgcolor=\"#FF0000\"></td></tr>");
    EXPECT_EQ(lines[3], "<tr></tr>");
    // Transparent pixels that keep different colours are still both without one.
    EXPECT_EQ(lines[4], "<tr><td bgcolor=\"#FFFFFF\"></td><td></td><td></td></tr>");
}

TEST(Raster, KnowsWhetherItMayHoldTransparency)
{
    Raster raster(2, 2, rgb(255, 255, 255));
    EXPECT_FALSE(raster.mayHoldTransparency());
    raster.setPixel(1, 1, rgb(0, 0, 0));
    EXPECT_FALSE(raster.mayHoldTransparency());
    raster.setPixel(0, 1, transparentOver(rgb(0, 0, 0)));
    EXPECT_TRUE(raster.mayHoldTransparency());
    EXPECT_TRUE(Raster(1, 1, transparentOver(0)).mayHoldTransparency());
    EXPECT_FALSE(isTransparent(invalidColour));
    EXPECT_NE(transparentOver(rgb(255, 255, 255)), invalidColour);
}

} // namespace
} // namespace corvalen
