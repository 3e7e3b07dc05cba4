// Sharing one mail's bytes among its pictures.
#include <gtest/gtest.h>

#include "convert/mail/BudgetSharing.h"
#include "convert/mail/PictureCurve.h"
#include "engine/TableOptions.h"
#include "tests/support/SyntheticPictures.h"

namespace corvalen {
namespace {

using convert::FitPoint;

TEST(BudgetSharing, BytesGoWhereTheyRemoveMostErrorPerByte)
{
    // Picture 0 gains little per byte, picture 1 much.
    const std::vector<std::vector<FitPoint>> curves{
        {{100, 1000}, {200, 900}, {300, 850}},
        {{100, 1000}, {200, 200}, {300, 0}},
    };
    EXPECT_EQ(convert::shareBudget(curves, 400), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(convert::shareBudget(curves, 500), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(convert::shareBudget(curves, 350), (std::vector<std::size_t>{0, 1})) << "what is left stays unused";
    EXPECT_EQ(convert::shareBudget(curves, 199), std::nullopt) << "not even the cheapest points fit";
    EXPECT_EQ(convert::shareEqually(curves, 400), (std::vector<std::size_t>{1, 1}));
}

TEST(BudgetSharing, ClosenessOverAllPixels)
{
    EXPECT_NEAR(convert::closenessOf(convert::squaredErrorOf(30, 100) + convert::squaredErrorOf(30, 300), 400), 30,
                1e-9);
    EXPECT_EQ(convert::squaredErrorOf(std::numeric_limits<double>::infinity(), 100), 0);
}

// On a mail of a flat picture and a detailed one, equal slope beats equal
// shares of the same budget by a decibel or more over all their pixels.
TEST(BudgetSharing, EqualSlopeBeatsEqualSharesOnPicturesOfDifferentDetail)
{
    Raster flat(160, 120, rgb(240, 240, 240));
    for (int y = 40; y < 80; ++y)
        for (int x = 40; x < 120; ++x)
            flat.setPixel(x, y, rgb(20, 60, 160));
    const std::vector<Raster> rasters{flat, test::photoLikePicture(160, 120, 3, {30, 20, 50, 12}),
                                      test::photoLikePicture(160, 120, 5, {200, 150, 300, 1})};
    const TableOptions table(TableLayout::email);
    const std::uint64_t budget = 60000;
    std::vector<std::vector<FitPoint>> curves;
    double pixels = 0;
    for (const Raster& raster : rasters) {
        const double area = static_cast<double>(raster.width()) * raster.height();
        curves.push_back(convert::pictureCurve(raster, table, {}, area, budget));
        pixels += area;
    }
    const auto closeness = [&](const std::vector<std::size_t>& chosen) {
        double error = 0;
        std::uint64_t bytes = 0;
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            error += curves[i][chosen[i]].squaredError;
            bytes += curves[i][chosen[i]].bytes;
        }
        EXPECT_LE(bytes, budget);
        return convert::closenessOf(error, pixels);
    };
    const auto slope = convert::shareBudget(curves, budget);
    const auto shares = convert::shareEqually(curves, budget);
    ASSERT_TRUE(slope && shares);
    EXPECT_GE(closeness(*slope) - closeness(*shares), 1.0)
        << "equal slope " << closeness(*slope) << " dB, equal shares " << closeness(*shares) << " dB";
}

} // namespace
} // namespace corvalen
