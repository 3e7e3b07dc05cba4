// The colour quantiser: the count asked for is respected, few colours stay
// exact, the result is deterministic and every pixel takes a near colour.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "fit/ColourQuantiser.h"
#include "tests/support/SyntheticPictures.h"

namespace corvalen {
namespace {

// The sizes are compared first, so the row comparison never reads beyond b's rows.
bool samePixels(const Raster& a, const Raster& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (!std::equal(a.row(y).begin(), a.row(y).end(), b.row(y).begin()))
            return false;
    return true;
}

// The set keeps each distinct colour once, whatever the order of the pixels.
std::set<Colour> paletteOf(const Raster& raster)
{
    std::set<Colour> colours;
    for (int y = 0; y < raster.height(); ++y)
        colours.insert(raster.row(y).begin(), raster.row(y).end());
    return colours;
}

// Squared distance over the low three bytes, with bits from 24 up left out. Channel differences of
// 3, 4 and 0 give 25.
int distance2(Colour a, Colour b)
{
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int(a >> shift & 0xFFu) - int(b >> shift & 0xFFu);
        sum += d * d;
    }
    return sum;
}

// A few hundred colours: noise around a handful of centres.
Raster clusteredPicture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    const Colour centres[] = {rgb(20, 20, 20), rgb(230, 230, 230), rgb(200, 40, 40), rgb(30, 60, 200)};
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each 8 × 8 tile takes one of the four centres, stepping along the diagonals.
            const Colour c = centres[(x / 8 + y / 8) % 4];
            // Each channel gains 0 to 6, so a cluster spans up to 7³ = 343 colours. The highest
            // centre channel, 230, stays at or below 236.
            const auto jitter = [&](unsigned channel) { return channel + random() % 7; };
            raster.setPixel(x, y, rgb(jitter(c & 0xFF), jitter(c >> 8 & 0xFF), jitter(c >> 16 & 0xFF)));
        }
    return raster;
}

TEST(CountColours, CountsEachColourOnce)
{
    // Five pixels of one colour, one changed to another and two set to white: three colours.
    Raster raster(5, 2, rgb(1, 2, 3));
    raster.setPixel(4, 1, rgb(3, 2, 1));
    raster.setPixel(0, 1, rgb(255, 255, 255));
    raster.setPixel(2, 0, rgb(255, 255, 255));
    EXPECT_EQ(countColours(raster), 3u);
    // A default raster holds no pixels and so no colours.
    EXPECT_EQ(countColours(Raster()), 0u);
}

struct CountCase {
    const char* name;
    Raster picture;
};

class ColourCount : public ::testing::TestWithParam<int> {
protected:
    // One picture clustered colour by colour, one by cubes of colours.
    static std::vector<CountCase> pictures()
    {
        return {{"clustered", clusteredPicture(64, 48, 1)}, {"photo-like", test::photoLikePicture(160, 120, 2)}};
    }
};

TEST_P(ColourCount, IsRespected)
{
    const int limit = GetParam();
    for (const CountCase& c : pictures()) {
        const ColourQuantiser quantiser(c.picture);
        const Raster reduced = quantiser.reduce(limit);
        EXPECT_LE(countColours(reduced), static_cast<std::size_t>(limit)) << c.name;
        // At least two colours must remain whenever two are allowed. A limit of 1 needs only one.
        EXPECT_GE(countColours(reduced), std::min<std::size_t>(2, static_cast<std::size_t>(limit))) << c.name;
        EXPECT_EQ(reduced.width(), c.picture.width());
        EXPECT_EQ(reduced.height(), c.picture.height());
    }
}

// Limits of 1, 3 and 100 check counts that are not powers of two.
INSTANTIATE_TEST_SUITE_P(Limits, ColourCount, ::testing::Values(1, 2, 3, 4, 16, 100, 256));

TEST(ColourQuantiser, PictureWithFewColoursStaysExact)
{
    const Raster picture = clusteredPicture(40, 40, 3);
    const std::size_t colours = countColours(picture);
    // Over 100 colours keeps the exactness check from being trivially met.
    ASSERT_GT(colours, 100u);
    const ColourQuantiser quantiser(picture);
    EXPECT_EQ(quantiser.exactColourCount(), colours);
    // Any limit at or above the picture's colour count returns every pixel unchanged.
    EXPECT_TRUE(samePixels(quantiser.reduce(static_cast<int>(colours)), picture));
    EXPECT_TRUE(samePixels(quantiser.reduce(4096), picture));
    // One colour fewer than the picture holds must change at least one pixel.
    EXPECT_FALSE(samePixels(quantiser.reduce(static_cast<int>(colours) - 1), picture));
}

TEST(ColourQuantiser, FindsTheClustersOfAPicture)
{
    // Four clusters asked for four colours: every pixel stays within its
    // cluster's jitter of the colour it had.
    const Raster picture = clusteredPicture(64, 64, 4);
    const Raster reduced = ColourQuantiser(picture).reduce(4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_LE(distance2(reduced.pixel(x, y), picture.pixel(x, y)), 3 * 6 * 6) << x << ", " << y;
}

TEST(ColourQuantiser, EveryPixelTakesItsNearestPaletteColour)
{
    const Raster picture = clusteredPicture(48, 32, 5);
    // Fewer colours than clusters, a few more, and many more.
    for (const int limit : {2, 5, 13}) {
        const Raster reduced = ColourQuantiser(picture).reduce(limit);
        const std::set<Colour> palette = paletteOf(reduced);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // Ties are allowed: the chosen colour need only be no farther than every other
                // palette colour.
                const int chosen = distance2(picture.pixel(x, y), reduced.pixel(x, y));
                for (const Colour other : palette)
                    ASSERT_LE(chosen, distance2(picture.pixel(x, y), other)) << limit << " colours at " << x << ", " << y;
            }
    }
}

TEST(ColourQuantiser, ManyColoursAreGatheredIntoCubes)
{
    const Raster picture = test::photoLikePicture(200, 150, 6);
    ASSERT_GT(countColours(picture), ColourQuantiser::exactColourLimit);
    const ColourQuantiser quantiser(picture);
    // Above exactColourLimit, exactColourCount reports false.
    EXPECT_FALSE(quantiser.exactColourCount());
    // Gathered or not, the reduction stays close: a smooth picture in 64
    // colours is off by well under 16 levels a channel on average.
    const Raster reduced = quantiser.reduce(64);
    double error = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            error += distance2(picture.pixel(x, y), reduced.pixel(x, y));
    // The error is divided by three channels times the pixel count, so the bound is a mean square
    // of 16 levels per channel.
    EXPECT_LT(error / (3.0 * picture.width() * picture.height()), 16.0 * 16.0);
}

TEST(ColourQuantiser, SamePictureGivesTheSameResult)
{
    for (const Raster& picture : {clusteredPicture(50, 30, 7), test::photoLikePicture(120, 90, 8)}) {
        const Raster first = ColourQuantiser(picture).reduce(23);
        // A copy must give the same result, so the outcome depends only on pixel values.
        const Raster copy = picture;
        EXPECT_TRUE(samePixels(ColourQuantiser(copy).reduce(23), first));
    }
}

// Transparent pixels are no colour: they stay exactly as they are (keeping
// the colour the classic layout draws), no opaque pixel becomes transparent,
// and they take no place in the palette.
Raster withTransparentBand(Raster picture)
{
    // The left third of every row becomes transparent, alternating between two underlying colours.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() / 3; ++x)
            picture.setPixel(x, y, transparentOver(x % 2 ? rgb(255, 255, 255) : rgb(200, 40, 40)));
    return picture;
}

// Reducing into a raster that held something else (another size, another
// picture, transparency) gives what a fresh reduction gives.
TEST(ColourQuantiser, ReducingIntoAUsedRasterGivesTheSame)
{
    const Raster picture = clusteredPicture(40, 24, 5);
    const ColourQuantiser quantiser(picture);
    // The target starts as a different picture with one transparent pixel, so any leftover value
    // or flag would show.
    Raster used = clusteredPicture(40, 24, 6);
    used.setPixel(3, 3, transparentOver(rgb(1, 2, 3)));
    for (const int colours : {2, 3, 16}) {
        quantiser.reduceInto(colours, used);
        EXPECT_TRUE(samePixels(used, quantiser.reduce(colours))) << colours;
        // Once every pixel is overwritten with opaque colours, the transparency flag is cleared.
        EXPECT_FALSE(used.mayHoldTransparency());
    }
    // The target has another size, so reduceInto must give it the quantiser's size.
    Raster smaller(5, 5);
    quantiser.reduceInto(4, smaller);
    EXPECT_TRUE(samePixels(smaller, quantiser.reduce(4)));
}

TEST(ColourQuantiser, TransparentPixelsStayAndCountAsNoColour)
{
    for (const Raster& picture : {withTransparentBand(clusteredPicture(60, 30, 9)), withTransparentBand(test::photoLikePicture(120, 90, 8))}) {
        for (const int colours : {1, 3, 40}) {
            const Raster reduced = ColourQuantiser(picture).reduce(colours);
            EXPECT_TRUE(reduced.mayHoldTransparency());
            // Transparent pixels take no palette place, so even a limit of 1 is kept despite the
            // band's two underlying colours.
            EXPECT_LE(countColours(reduced), static_cast<std::size_t>(colours));
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const Colour before = picture.pixel(x, y), after = reduced.pixel(x, y);
                    if (isTransparent(before))
                        ASSERT_EQ(after, before) << x << ", " << y;
                    else
                        ASSERT_FALSE(isTransparent(after)) << x << ", " << y;
                }
        }
    }
    // A raster with only transparent pixels has no colours.
    EXPECT_EQ(countColours(Raster(3, 3, transparentOver(rgb(255, 255, 255)))), 0u);
    // The classic table draws them in the colour they keep: one more where no pixel has it.
    Raster mixed(3, 1, rgb(255, 255, 255));
    mixed.setPixel(1, 0, transparentOver(rgb(255, 255, 255)));
    mixed.setPixel(2, 0, transparentOver(rgb(1, 2, 3)));
    // White is already present, so only rgb(1, 2, 3) adds a colour when transparent pixels count
    // as the classic layout draws them.
    EXPECT_EQ(countColours(mixed), 1u);
    EXPECT_EQ(countColours(mixed, TransparentPixels::drawnAsClassic), 2u);
    const Raster allTransparent(4, 2, transparentOver(rgb(1, 2, 3)));
    // With no opaque pixel, reduction has nothing to change.
    EXPECT_TRUE(samePixels(ColourQuantiser(allTransparent).reduce(2), allTransparent));
}

TEST(ColourQuantiser, EmptyPictureAndZeroColours)
{
    const Raster empty(0, 3);
    // A zero-width picture still keeps its height.
    EXPECT_EQ(ColourQuantiser(empty).reduce(2).height(), 3);
    const Raster picture(2, 2);
    // Zero colours is refused with std::invalid_argument.
    EXPECT_THROW(ColourQuantiser(picture).reduce(0), std::invalid_argument);
}

} // namespace
} // namespace corvalen
