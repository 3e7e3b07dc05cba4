// Fitting at the drawn size: in the layouts that state sizes the fitted
// picture keeps the original's size, its table as written fits the budget,
// a picture that fits stays as it is, and a budget nothing meets fails as
// the classic layout's does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "common/Error.h"
#include "engine/Conversion.h"
#include "fit/BudgetSearch.h"
#include "fit/PictureDistance.h"
#include "fit/TableMeter.h"
#include "input/PictureExtension.h"
#include "input/PictureLoader.h"
#include "tests/support/SyntheticPictures.h"
#include "tests/support/TestData.h"

namespace corvalen {
namespace {

TableOptions layoutOf(TableLayout layout, int scale = 1)
{
    return TableOptions::checked(layout, scale);
}

const char* nameOf(TableLayout layout)
{
    switch (layout) {
    case TableLayout::exact:
        return "exact";
    case TableLayout::compact:
        return "compact";
    case TableLayout::email:
        return "email";
    case TableLayout::classic:
        break;
    }
    return "classic";
}

constexpr TableLayout sizedLayouts[] = {TableLayout::exact, TableLayout::compact, TableLayout::email};

// A logo on the page: a disc with a soft edge, transparent around it.
Raster discOnThePage(int side)
{
    Raster picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x - side / 2.0, y - side / 2.0) / (side / 2.0);
            picture.setPixel(x, y,
                             d > 0.9 ? transparentOver(rgb(255, 255, 255))
                                     : rgb(40 + 150 * d, 90, static_cast<unsigned>(200 - 100 * d)));
        }
    return picture;
}

// Stripes of random colours a few pixels wide, one row or one column.
Raster stripes(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    Raster picture(width, height);
    Colour colour = 0;
    for (int i = 0; i < width * height; ++i) {
        if (i % 7 == 0)
            colour = rgb(random() % 256, random() % 256, random() % 256);
        picture.setPixel(width == 1 ? 0 : i, width == 1 ? i : 0, colour);
    }
    return picture;
}

struct PictureCase {
    const char* name;
    Raster picture;
};

std::vector<PictureCase> pictureCases()
{
    return {
        {"photo", test::photoLikePicture(120, 90, 2)},
        {"transparent disc", discOnThePage(64)},
        {"one long row", stripes(3000, 1, 3)},
        {"one tall column", stripes(1, 700, 4)},
    };
}

void expectFitsAtDrawnSize(const Raster& picture, const TableOptions& options, std::uint64_t budget,
                           const std::string& what)
{
    const BudgetFit fit = fitToBudget(picture, options, budget);
    EXPECT_TRUE(fit.changed()) << what;
    EXPECT_TRUE(fit.inBlocks) << what;
    EXPECT_EQ(fit.picture.width(), picture.width()) << what;
    EXPECT_EQ(fit.picture.height(), picture.height()) << what;
    EXPECT_LE(fit.bytes, budget) << what;
    EXPECT_EQ(fit.bytes, tableBytes(fit.picture, options)) << what;
    EXPECT_DOUBLE_EQ(fit.closeness, peakSignalToNoise(picture, fit.picture)) << what;
    EXPECT_GE(fit.smallestBlock.width, 1) << what;
    EXPECT_GE(fit.smallestBlock.height, 1) << what;
}

TEST(DrawnSizeFit, KeepsTheSizeAndFitsEveryShareOfTheBudget)
{
    for (const PictureCase& c : pictureCases())
        for (const TableLayout layout : sizedLayouts)
            for (const int scale : {1, 3}) {
                const TableOptions options = layoutOf(layout, scale);
                const std::uint64_t unfitted = tableBytes(c.picture, options);
                for (const double share : {0.7, 0.3, 0.1}) {
                    const auto budget = static_cast<std::uint64_t>(unfitted * share);
                    const std::string what = std::string(c.name) + ", " + nameOf(layout) + " x" +
                        std::to_string(scale) + ", " + std::to_string(budget) + " bytes";
                    try {
                        expectFitsAtDrawnSize(c.picture, options, budget, what);
                    } catch (const Error& error) {
                        // Only the exact layout's one column tag per pixel can outgrow a budget.
                        EXPECT_EQ(layout, TableLayout::exact) << what << ": " << error.what();
                    }
                }
            }
}

// Just over the unfitted size nothing changes, byte for byte; one byte
// under it the picture is fitted, at its size.
TEST(DrawnSizeFit, BudgetsAroundTheUnfittedSize)
{
    for (const PictureCase& c : pictureCases())
        for (const TableLayout layout : sizedLayouts) {
            const TableOptions options = layoutOf(layout);
            const std::uint64_t unfitted = tableBytes(c.picture, options);
            const std::string what = std::string(c.name) + ", " + nameOf(layout);
            for (const std::uint64_t budget : {unfitted, unfitted + 1}) {
                const BudgetFit fit = fitToBudget(c.picture, options, budget);
                EXPECT_FALSE(fit.changed()) << what;
                EXPECT_EQ(fit.bytes, unfitted) << what;
                EXPECT_TRUE(std::isinf(peakSignalToNoise(c.picture, fit.picture))) << what;
            }
            expectFitsAtDrawnSize(c.picture, options, unfitted - 1, what + ", one byte under");
        }
}

// The smallest table is the picture in one rectangle: a byte less fails
// with the system's message and that size, which itself fits.
TEST(DrawnSizeFit, TinyBudgetsFailWithTheSmallestTable)
{
    for (const PictureCase& c : pictureCases())
        for (const TableLayout layout : {TableLayout::compact, TableLayout::email}) {
            const TableOptions options = layoutOf(layout);
            const std::string what = std::string(c.name) + ", " + nameOf(layout);
            std::uint64_t smallest = 0;
            try {
                fitToBudget(c.picture, options, 1);
                ADD_FAILURE() << what << ": one byte was enough";
                continue;
            } catch (const Error& error) {
                const std::string said = error.what();
                const std::string lead = "cannot fit in 1 bytes: even 1 colour at 100 % takes ";
                ASSERT_EQ(said.substr(0, lead.size()), lead) << what;
                std::string digits = said.substr(lead.size());
                std::erase(digits, ' ');
                smallest = std::stoull(digits);
            }
            EXPECT_THROW(fitToBudget(c.picture, options, smallest - 1), Error) << what;
            expectFitsAtDrawnSize(c.picture, options, smallest, what + ", the smallest table");
        }
}

// Sides and eighths multiply in 64 bits: the widest picture there can be
// (2^30 x 1) at seven eighths.
TEST(DrawnSizeFit, ScaledSidesOfTheWidestPictureDoNotOverflow)
{
    EXPECT_EQ(scaledSide(1 << 30, 7), 939524096);
    EXPECT_EQ(scaledSide((1 << 30) - 1, 1), 134217728);
    EXPECT_EQ(scaledSide(268435456, 8), 268435456);
    EXPECT_EQ(scaledSide(3, 1), 1);
}

// The e-mail-like pictures of tests/data/email in the email layout at mail's
// budget: drawn at their size, and never further from the picture than
// drawing it smaller (the classic layout's fitting) comes.
TEST(DrawnSizeFit, EmailLikePicturesComeNoFurtherThanShrinking)
{
    for (const char* name : {"banner.png", "header.png", "logo.png", "photo-portrait.png", "pixel-art.png"}) {
        const std::string path = test::dataPath(std::string("email/") + name).string();
        Raster picture;
        ASSERT_TRUE(loadPicture(picture, path, pictureExtension(path))) << name;
        const TableOptions email = layoutOf(TableLayout::email);
        expectFitsAtDrawnSize(picture, email, 80'000, name);
        const BudgetFit kept = fitToBudget(picture, email, 80'000);
        const BudgetFit shrunk = fitToBudget(picture, email, 80'000, FitMethod::shrink);
        EXPECT_GE(kept.closeness, peakSignalToNoise(picture, shrunk.picture)) << name;
    }
}

} // namespace
} // namespace corvalen

namespace corvalen {
namespace {

// A 128 x 128 logo with soft edges: a ring and a disc, each edge blended
// over two pixels, with a little noise as a saved logo has.
Raster softLogo()
{
    std::mt19937 random(7);
    Raster picture(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double d = std::hypot(x + 0.5 - 64, y + 0.5 - 64);
            const double ring = std::clamp(std::min(d - 34, 58 - d) / 2 + 0.5, 0.0, 1.0);
            const double disc = std::clamp((30 - d) / 2 + 0.5, 0.0, 1.0);
            const auto mix = [&](double white, double ringColour, double discColour) {
                const double v = white * (1 - ring - disc) + ringColour * ring + discColour * disc;
                return static_cast<unsigned>(std::clamp(v + static_cast<double>(random() % 9) - 4, 0.0, 255.0));
            };
            picture.setPixel(x, y, rgb(mix(255, 40, 250), mix(255, 170, 200), mix(255, 120, 60)));
        }
    return picture;
}

// The guard against dark mode is the only thing the email table adds for
// the soft logo: fitted with it, the logo comes exactly as close as without
// it in a budget smaller by the guard's bytes.
TEST(DrawnSizeFit, TheDarkGuardCostsTheSoftLogoOnlyItsOwnBytes)
{
    const Raster logo = softLogo();
    const TableOptions guarded(TableLayout::email);
    const TableOptions bare = guarded.withDarkGuard(false);
    const std::uint64_t guardBytes = tableBytes(logo, guarded) - tableBytes(logo, bare);
    EXPECT_EQ(guardBytes, 1 + std::string(darkGuardDeclaration).size());
    for (const std::uint64_t budget : {80'000u, 40'000u}) {
        const BudgetFit withGuard = fitToBudget(logo, guarded, budget);
        const BudgetFit without = fitToBudget(logo, bare, budget - guardBytes);
        EXPECT_TRUE(withGuard.inBlocks) << budget;
        EXPECT_EQ(withGuard.bytes, without.bytes + guardBytes) << budget;
        EXPECT_DOUBLE_EQ(withGuard.closeness, without.closeness) << budget;
    }
}

// A picture that fits comes back from fitOrKeep without a copy, which
// fitToBudget still makes.
TEST(DrawnSizeFit, APictureThatFitsIsKeptWithoutACopy)
{
    const Raster logo = softLogo();
    const TableOptions email(TableLayout::email);
    const std::uint64_t size = tableBytes(logo, email);
    const BudgetFit kept = fitOrKeep(logo, email, size);
    EXPECT_TRUE(kept.keptOriginal);
    EXPECT_FALSE(kept.changed());
    EXPECT_TRUE(kept.picture.empty());
    EXPECT_EQ(&kept.drawn(logo), &logo);
    EXPECT_EQ(kept.bytes, size);

    const BudgetFit copied = fitToBudget(logo, email, size);
    EXPECT_FALSE(copied.keptOriginal);
    EXPECT_EQ(&copied.drawn(logo), &copied.picture);
    EXPECT_EQ(copied.picture.pixel(64, 64), logo.pixel(64, 64));

    const BudgetFit fitted = fitOrKeep(logo, email, size - 1);
    EXPECT_FALSE(fitted.keptOriginal);
    EXPECT_TRUE(fitted.changed());
    EXPECT_LE(fitted.bytes, size - 1);
    EXPECT_EQ(fitted.bytes, tableBytes(fitted.drawn(logo), email));
}

} // namespace
} // namespace corvalen
