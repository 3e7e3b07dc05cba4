// Closeness of a candidate to its original, a shrunk one enlarged back first,
// and that enlarging.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "fit/PictureDistance.h"
#include "tests/support/TestRasters.h"

namespace corvalen {
namespace {

using test::rasterOf;

TEST(PeakSignalToNoise, IdenticalPicturesAreInfinitelyClose)
{
    const Raster picture = rasterOf(3, {"RGB", "WKr"});
    EXPECT_TRUE(std::isinf(peakSignalToNoise(picture, picture)));
}

TEST(PeakSignalToNoise, FollowsTheMeanSquaredError)
{
    // Red against black in one pixel of two: squared error 255^2 over six channel values.
    const double expected = 10 * std::log10(6.0);
    EXPECT_NEAR(peakSignalToNoise(rasterOf(2, {"RK"}), rasterOf(2, {"KK"})), expected, 1e-9);
    // One step in one channel of four pixels.
    EXPECT_NEAR(peakSignalToNoise(rasterOf(2, {"RR", "RR"}), rasterOf(2, {"rR", "RR"})),
                10 * std::log10(255.0 * 255.0 * 12), 1e-9);
}

TEST(PeakSignalToNoise, ShrunkCandidateIsEnlargedByNearestNeighbour)
{
    // Each 2 x 2 quarter matches its candidate pixel exactly.
    const Raster original = rasterOf(4, {"RRGG", "RRGG", "BBWW", "BBWW"});
    EXPECT_TRUE(std::isinf(peakSignalToNoise(original, rasterOf(2, {"RG", "BW"}))));
    // Five columns into three, each candidate pixel 5/3 wide: the centres
    // 0.5 and 1.5 lie in the first, 2.5 in the second, 3.5 and 4.5 in the third.
    EXPECT_TRUE(std::isinf(peakSignalToNoise(rasterOf(5, {"RRGBB"}), rasterOf(3, {"RGB"}))));
    EXPECT_FALSE(std::isinf(peakSignalToNoise(rasterOf(5, {"RGGBB"}), rasterOf(3, {"RGB"}))));
}

TEST(PeakSignalToNoise, CloserCandidateScoresHigher)
{
    const Raster original = rasterOf(4, {"RRGG", "RRGB"});
    const double oneWrong = peakSignalToNoise(original, rasterOf(4, {"RRGG", "RRGG"}));
    const double twoWrong = peakSignalToNoise(original, rasterOf(4, {"RRGG", "RRWW"}));
    EXPECT_GT(oneWrong, twoWrong);
}

// A transparent pixel shows the page whatever is drawn there: only the
// opaque ones count, and a picture with none is as close as can be.
TEST(PeakSignalToNoise, CountsTheOpaquePixelsAlone)
{
    const Colour page = transparentOver(rgb(0, 0, 0));
    Raster original = rasterOf(2, {"RK"});
    original.setPixel(1, 0, page);
    EXPECT_TRUE(std::isinf(peakSignalToNoise(original, rasterOf(2, {"RW"}))));
    // Red against black in the one opaque pixel: 255^2 over three channel values.
    EXPECT_NEAR(peakSignalToNoise(original, rasterOf(2, {"KW"})), 10 * std::log10(3.0), 1e-9);
    Raster none(2, 1, page);
    EXPECT_TRUE(std::isinf(peakSignalToNoise(none, rasterOf(2, {"RW"}))));
}

// Enlarged by a factor that is not whole, pixels become blocks of unequal
// sides that add up to the size exactly.
TEST(Enlarge, UnequalBlocksAddUpToTheSize)
{
    const Raster two = rasterOf(2, {"RG", "BW"});
    const Raster enlarged = enlarge(two, 15, 3);
    ASSERT_EQ(enlarged.width(), 15);
    ASSERT_EQ(enlarged.height(), 3);
    for (int x = 0; x < 15; ++x) {
        EXPECT_EQ(enlarged.pixel(x, 0), x < 7 ? two.pixel(0, 0) : two.pixel(1, 0)) << x;
        EXPECT_EQ(enlarged.pixel(x, 2), x < 7 ? two.pixel(0, 1) : two.pixel(1, 1)) << x;
    }
    EXPECT_EQ(enlarged.pixel(3, 1), two.pixel(0, 1)); // the centre of row 1 of 3 lies in row 1 of 2
    EXPECT_TRUE(std::isinf(peakSignalToNoise(enlarged, two)));
    EXPECT_THROW(enlarge(two, 1, 3), std::invalid_argument);
}

// A row wider than the columns mapped at a time: the map carries on across
// the chunks, enlarging and comparing alike.
TEST(Enlarge, RowsWiderThanAChunkOfColumns)
{
    constexpr int wide = 70'000;
    const Raster three = rasterOf(3, {"RGB"});
    const Raster enlarged = enlarge(three, wide, 1);
    for (const int x : {0, 23'333, 23'334, 46'666, 46'667, 65'535, 65'536, wide - 1})
        EXPECT_EQ(enlarged.pixel(x, 0), three.pixel(nearestAlong(x, wide, 3), 0)) << x;
    Raster original = enlarged;
    original.setPixel(wide - 1, 0, rgb(0, 0, 0));
    EXPECT_EQ(peakSignalToNoise(original, three), peakSignalToNoise(original, enlarged));
}

TEST(PeakSignalToNoise, CandidateLargerThanOriginalIsRefused)
{
    EXPECT_THROW(peakSignalToNoise(rasterOf(1, {"R"}), rasterOf(2, {"RR"})), std::invalid_argument);
}

} // namespace
} // namespace corvalen
