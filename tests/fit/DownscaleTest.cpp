// Area-average shrinking by whole and fractional factors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "fit/Downscale.h"
#include "tests/support/SyntheticPictures.h"

namespace corvalen {
namespace {

Raster greys(int width, int height, std::initializer_list<unsigned> levels)
{
    Raster raster(width, height);
    auto level = levels.begin();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, ++level)
            raster.setPixel(x, y, rgb(*level, *level, *level));
    return raster;
}

unsigned red(Colour colour) { return colour & 0xFFu; }

TEST(Downscale, WholeFactorAveragesEachBlock)
{
    // Two 2 x 2 blocks; the second mean, 12.5, rounds half up.
    const Raster picture = greys(4, 2, {0, 10, 10, 20,
                                        20, 30, 0, 20});
    const Raster half = downscale(picture, 2, 1);
    ASSERT_EQ(half.width(), 2);
    ASSERT_EQ(half.height(), 1);
    EXPECT_EQ(half.pixel(0, 0), rgb(15, 15, 15));
    EXPECT_EQ(half.pixel(1, 0), rgb(13, 13, 13));
}

TEST(Downscale, FractionalFactorWeighsPartlyCoveredPixels)
{
    // Three pixels into two: each new pixel covers one and a half old ones.
    const Raster picture = greys(3, 1, {0, 90, 180});
    const Raster shrunk = downscale(picture, 2, 1);
    EXPECT_EQ(red(shrunk.pixel(0, 0)), 30u);  // (0 + 90 / 2) / 1.5
    EXPECT_EQ(red(shrunk.pixel(1, 0)), 150u); // (90 / 2 + 180) / 1.5
}

TEST(Downscale, ChannelsAreAveragedApart)
{
    Raster picture(2, 1);
    picture.setPixel(0, 0, rgb(255, 0, 100));
    picture.setPixel(1, 0, rgb(1, 200, 0));
    EXPECT_EQ(downscale(picture, 1, 1).pixel(0, 0), rgb(128, 100, 50));
}

TEST(Downscale, KeepsTheMeanOfTheWholePicture)
{
    const Raster picture = test::photoLikePicture(40, 24, 7);
    const auto meanRed = [](const Raster& raster) {
        double sum = 0;
        for (int y = 0; y < raster.height(); ++y)
            for (const Colour pixel : raster.row(y))
                sum += red(pixel);
        return sum / (double(raster.width()) * raster.height());
    };
    for (const auto& [width, height] : {std::pair{20, 12}, {35, 21}, {15, 9}, {1, 1}, {40, 1}}) {
        const Raster shrunk = downscale(picture, width, height);
        EXPECT_NEAR(meanRed(shrunk), meanRed(picture), 0.5) << width << " x " << height;
    }
}

// A new pixel is transparent where transparency covers most of its area,
// else the mean of its opaque part alone: shrinking neither invents
// transparency nor lets transparent pixels tint their neighbours.
TEST(Downscale, TransparencyWhereItCoversMostOfTheArea)
{
    const Colour t = transparentOver(rgb(255, 255, 255));
    Raster picture(8, 1);
    const Colour pixels[] = {t, t, t, rgb(0, 0, 90),         // three quarters transparent
                             t, rgb(30, 30, 30), t, rgb(90, 90, 90)}; // half: stays opaque
    for (int x = 0; x < 8; ++x)
        picture.setPixel(x, 0, pixels[x]);
    const Raster shrunk = downscale(picture, 2, 1);
    EXPECT_TRUE(shrunk.mayHoldTransparency());
    EXPECT_EQ(shrunk.pixel(0, 0), t);
    EXPECT_EQ(shrunk.pixel(1, 0), rgb(60, 60, 60));

    // Three into two: each new pixel covers one and a half, the middle one shared.
    Raster three(3, 1);
    three.setPixel(0, 0, t);
    three.setPixel(1, 0, t);
    three.setPixel(2, 0, rgb(10, 20, 30));
    const Raster two = downscale(three, 2, 1);
    EXPECT_EQ(two.pixel(0, 0), t);
    EXPECT_EQ(two.pixel(1, 0), rgb(10, 20, 30));  // half a transparent pixel, one opaque

    const Raster opaque = downscale(test::photoLikePicture(40, 24, 7), 13, 7);
    EXPECT_FALSE(opaque.mayHoldTransparency());
}

// A picture without transparent pixels takes a faster path, which must give
// what the general one gives (forced here by noting transparency that is not
// there), whole factors or not.
TEST(Downscale, OpaquePathMatchesTheGeneralOne)
{
    struct Case {
        int width, height, toWidth, toHeight;
    };
    const Case cases[] = {{37, 5, 11, 3}, {37, 5, 36, 4}, {13, 13, 1, 1}, {64, 16, 8, 2}, {100, 3, 87, 2}, {9, 7, 9, 2}};
    for (const Case& c : cases) {
        const Raster opaque = test::randomColourPicture(c.width, c.height, 7);
        Raster general = opaque;
        general.noteTransparency();
        const Raster fast = downscale(opaque, c.toWidth, c.toHeight);
        const Raster slow = downscale(general, c.toWidth, c.toHeight);
        for (int y = 0; y < c.toHeight; ++y)
            for (int x = 0; x < c.toWidth; ++x)
                ASSERT_EQ(fast.pixel(x, y), slow.pixel(x, y))
                    << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight << " at " << x << "," << y;
    }
}

TEST(Downscale, SameSizeChangesNothing)
{
    const Raster picture = test::photoLikePicture(9, 5, 3);
    const Raster same = downscale(picture, 9, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(same.pixel(x, y), picture.pixel(x, y));
}

TEST(Downscale, RefusesToEnlargeOrToVanish)
{
    const Raster picture(4, 4);
    EXPECT_THROW(downscale(picture, 5, 4), std::invalid_argument);
    EXPECT_THROW(downscale(picture, 4, 0), std::invalid_argument);
}

} // namespace
} // namespace corvalen
