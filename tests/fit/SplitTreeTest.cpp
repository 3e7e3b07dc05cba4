// The split tree: cuts where the error falls most, any number of its first
// cuts a partition of the picture, rectangles of one colour.
#include <gtest/gtest.h>

#include <cmath>

#include "fit/ColourQuantiser.h"
#include "fit/PictureDistance.h"
#include "fit/SplitTree.h"
#include "tests/support/TestRasters.h"
#include "tests/support/SyntheticPictures.h"

namespace corvalen {
namespace {

using test::rasterOf;

Raster drawn(const SplitTree& tree, std::size_t cuts, const Raster& like)
{
    Raster target(like.width(), like.height());
    tree.render(cuts, target);
    return target;
}

TEST(SplitTree, FlatPictureIsOneRectangle)
{
    const Raster flat(9, 5, rgb(10, 20, 30));
    SplitTree tree(flat);
    EXPECT_FALSE(tree.canGrow());
    tree.grow(10);
    EXPECT_EQ(tree.cuts(), 0u);
    EXPECT_TRUE(std::isinf(peakSignalToNoise(flat, drawn(tree, 0, flat))));
}

// Two flat parts split off-centre: one cut, where they meet, draws it exactly.
TEST(SplitTree, FirstCutFallsWhereThePartsMeet)
{
    Raster picture(20, 6, rgb(200, 0, 0));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            picture.setPixel(x, y, rgb(0, 0, 200));
    SplitTree tree(picture);
    tree.grow(1);
    ASSERT_EQ(tree.cuts(), 1u);
    EXPECT_TRUE(std::isinf(peakSignalToNoise(picture, drawn(tree, 1, picture))));
    EXPECT_EQ(tree.smallestBlock(1).width, 7);
    EXPECT_EQ(tree.smallestBlock(1).height, 6);
    EXPECT_FALSE(tree.canGrow());
}

// Every prefix of the cuts is a partition: n cuts, n + 1 rectangles covering
// every pixel, each the mean of what it covers; more cuts come closer.
TEST(SplitTree, EveryNumberOfCutsIsAPartitionThatComesCloser)
{
    const Raster photo = test::photoLikePicture(37, 23, 5);
    SplitTree tree(photo);
    tree.grow(200);
    ASSERT_EQ(tree.cuts(), 200u);
    double previous = -1;
    for (const std::size_t cuts : {0u, 1u, 5u, 50u, 200u}) {
        const auto colours = tree.colours(cuts);
        EXPECT_EQ(colours.size(), cuts + 1);
        double pixels = 0;
        for (const auto& [colour, count] : colours)
            pixels += count;
        EXPECT_EQ(pixels, 37.0 * 23.0);
        const double closeness = peakSignalToNoise(photo, drawn(tree, cuts, photo));
        EXPECT_GT(closeness, previous) << cuts;
        previous = closeness;
    }
}

// Transparent pixels show the page: a rectangle that is mostly transparent
// stays so, and one mixing them with colours is cut first.
TEST(SplitTree, TransparentPartsStayTransparent)
{
    const Colour t = transparentOver(rgb(255, 255, 255));
    Raster picture(8, 2, rgb(0, 128, 0));
    for (int x = 0; x < 5; ++x) {
        picture.setPixel(x, 0, t);
        picture.setPixel(x, 1, t);
    }
    SplitTree tree(picture);
    const Raster uncut = drawn(tree, 0, picture);
    EXPECT_TRUE(isTransparent(uncut.pixel(7, 0)));
    tree.grow(1);
    const Raster cut = drawn(tree, 1, picture);
    EXPECT_TRUE(isTransparent(cut.pixel(4, 1)));
    EXPECT_EQ(cut.pixel(5, 0), rgb(0, 128, 0));
}

// Colours each weighted by their pixels: the weighty ones keep their place.
TEST(ColourQuantiserOfColours, WeightsDecideThePalette)
{
    const ColourQuantiser quantiser(
        {{rgb(250, 0, 0), 1000}, {rgb(240, 10, 0), 1}, {rgb(0, 0, 250), 1000}, {rgb(0, 5, 240), 1}});
    const ColourQuantiser::Recolouring two = quantiser.recolouring(2);
    EXPECT_EQ(two(rgb(250, 0, 0)), two(rgb(240, 10, 0)));
    EXPECT_NE(two(rgb(250, 0, 0)), two(rgb(0, 0, 250)));
    EXPECT_EQ(two(rgb(0, 0, 250)), rgb(0, 0, 250));
    const Colour page = transparentOver(rgb(1, 2, 3));
    EXPECT_EQ(two(page), page);
    EXPECT_THROW(quantiser.reduce(2), std::logic_error);
}

} // namespace
} // namespace corvalen
