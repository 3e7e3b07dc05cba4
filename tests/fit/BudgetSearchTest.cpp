// The byte budget search: what it returns fits, is the closest of the
// settings it could have taken, and a budget nothing meets fails cleanly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/Error.h"
#include "common/Messages.h"
#include "engine/Conversion.h"
#include "fit/BudgetSearch.h"
#include "fit/ColourQuantiser.h"
#include "fit/Downscale.h"
#include "fit/PictureDistance.h"
#include "fit/TableMeter.h"
#include "tests/support/SyntheticPictures.h"

namespace corvalen {
namespace {

using ::testing::HasSubstr;

TableOptions layout(bool exactColumns)
{
    return TableOptions(exactColumns ? TableLayout::exact : TableLayout::classic);
}

// The shrinking search, whatever the layout's own method.
BudgetFit shrunkToBudget(const Raster& picture, const TableOptions& options, std::uint64_t budget)
{
    return fitToBudget(picture, options, budget, FitMethod::shrink);
}

// Two flat halves under a little noise: thousands of colours, two that matter.
Raster noisyHalves(int width, int height, unsigned seed)
{
    // The fixed seed makes every call with the same arguments build the same picture, so each test
    // that calls budgetCases gets the same five inputs.
    std::mt19937 random(seed);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Columns left of width / 2 centre on 40 and the rest on 200. Each channel adds 0 to
            // 3, so each half holds at most 4 × 4 × 4 = 64 colours, 128 in all.
            const unsigned base = x < width / 2 ? 40 : 200;
            raster.setPixel(x, y, rgb(base + random() % 4, base + random() % 4, base + random() % 4));
        }
    return raster;
}

TEST(BudgetSearch, PictureThatFitsComesBackUnchanged)
{
    const Raster picture = test::photoLikePicture(20, 10, 1);
    const std::uint64_t size = tableBytes(picture, TableOptions{});
    // A budget equal to the table's own size counts as met, so the search has nothing to change.
    const BudgetFit fit = fitToBudget(picture, TableOptions{}, size);
    EXPECT_FALSE(fit.changed());
    EXPECT_EQ(fit.bytes, size);
    EXPECT_EQ(fit.picture.pixel(7, 3), picture.pixel(7, 3));
    // An unchanged picture has zero error against itself, so its peak signal-to-noise closeness is
    // infinite.
    EXPECT_TRUE(std::isinf(fit.closeness));
}

// One fitting problem: a picture, a budget given as a share of its unfitted size in the chosen
// layout, and that layout.
struct BudgetCase {
    const char* name;
    Raster picture;
    double budgetShare; // of the unchanged table's size
    bool exactColumns;
};

// The three photo cases share one picture and differ only in share and layout. Every share is
// below 1, so every case must change the picture.
std::vector<BudgetCase> budgetCases()
{
    return {
        {"photo, half", test::photoLikePicture(120, 80, 2), 0.5, false},
        {"photo, a twentieth", test::photoLikePicture(120, 80, 2), 0.05, false},
        {"photo, exact layout", test::photoLikePicture(120, 80, 2), 0.1, true},
        {"halves, a tenth", noisyHalves(90, 60, 3), 0.1, false},
        {"halves, exact layout", noisyHalves(90, 60, 3), 0.02, true},
    };
}

TEST(BudgetSearch, ResultFitsAsTheGivenLayoutWritesIt)
{
    for (const BudgetCase& c : budgetCases()) {
        const TableOptions options = layout(c.exactColumns);
        // The cast truncates: a 10 001-byte table at a share of 0.5 gives a budget of 5 000 bytes.
        const auto budget = static_cast<std::uint64_t>(tableBytes(c.picture, options) * c.budgetShare);
        const BudgetFit fit = shrunkToBudget(c.picture, options, budget);
        EXPECT_TRUE(fit.changed()) << c.name;
        EXPECT_LE(fit.bytes, budget) << c.name;
        // The reported size must equal a fresh measurement of the fitted picture in the same
        // layout, not an estimate.
        EXPECT_EQ(fit.bytes, tableBytes(fit.picture, options)) << c.name;
        EXPECT_DOUBLE_EQ(fit.closeness, peakSignalToNoise(c.picture, fit.picture)) << c.name;
        // colourLimit is optional. Only when it holds a value does it bound the fitted picture's
        // palette.
        if (fit.colourLimit) {
            EXPECT_LE(countColours(fit.picture), static_cast<std::size_t>(*fit.colourLimit)) << c.name;
        }
    }
}

// Every simple setting that fits: a palette size of a power of two, or the
// colours kept, at each size the search tries. The search may not do worse.
TEST(BudgetSearch, NoSimpleSettingThatFitsIsCloser)
{
    for (const BudgetCase& c : budgetCases()) {
        const TableOptions options = layout(c.exactColumns);
        const auto budget = static_cast<std::uint64_t>(tableBytes(c.picture, options) * c.budgetShare);
        const BudgetFit fit = shrunkToBudget(c.picture, options, budget);
        // Sides round to the nearest pixel and never drop below one. For a width of 90 at 3
        // eighths, (270 + 4) / 8 gives 34.
        for (int eighths = 8; eighths >= 1; --eighths) {
            const Raster scaled = downscale(c.picture, std::max(1, (c.picture.width() * eighths + 4) / 8),
                                            std::max(1, (c.picture.height() * eighths + 4) / 8));
            const ColourQuantiser quantiser(scaled);
            // The unquantised picture plus palettes of 2 to 256 colours: nine settings at each of
            // the eight sizes.
            std::vector<Raster> settings{scaled};
            for (int colours = 2; colours <= 256; colours *= 2)
                settings.push_back(quantiser.reduce(colours));
            for (const Raster& setting : settings) {
                if (tableBytes(setting, options) <= budget) {
                    // The small tolerance absorbs floating-point rounding between two closeness
                    // values that should be equal.
                    EXPECT_GE(fit.closeness, peakSignalToNoise(c.picture, setting) - 1e-9)
                        << c.name << " at " << eighths << " eighths, " << countColours(setting) << " colours";
                }
            }
        }
    }
}

TEST(BudgetSearch, PrefersFewerColoursToASmallerPictureWhenThatIsCloser)
{
    // Two colours lose almost nothing here; shrinking would blur the edge.
    const Raster picture = noisyHalves(64, 40, 4);
    // The budget sits 10 bytes above the full-size two-colour table, so keeping every pixel and
    // cutting colours is one setting that fits.
    const std::uint64_t budget = tableBytes(ColourQuantiser(picture).reduce(2), TableOptions{}) + 10;
    const BudgetFit fit = fitToBudget(picture, TableOptions{}, budget);
    // Eight eighths means the picture keeps its full size.
    EXPECT_EQ(fit.scaleEighths, 8);
    EXPECT_EQ(fit.colourLimit, 2);
    EXPECT_GT(fit.closeness, 40);
}

TEST(BudgetSearch, ShrinksWhenColoursAloneCannotFit)
{
    // Every pixel differs from its neighbours at full size whatever the palette.
    Raster picture(64, 64);
    // Parity of x / 2 + y / 2 makes a checkerboard of 2 × 2 squares in two colours.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, (x / 2 + y / 2) % 2 ? rgb(250, 250, 250) : rgb(5, 5, 5));
    const std::uint64_t full = tableBytes(picture, TableOptions{});
    const BudgetFit fit = fitToBudget(picture, TableOptions{}, full / 3);
    EXPECT_LT(fit.scaleEighths, 8);
    EXPECT_LE(fit.bytes, full / 3);
}

TEST(BudgetSearch, SameInputSameResult)
{
    const Raster picture = test::photoLikePicture(100, 70, 5);
    // A twelfth of the full size forces some change.
    const std::uint64_t budget = tableBytes(picture, TableOptions{}) / 12;
    const BudgetFit first = fitToBudget(picture, TableOptions{}, budget);
    const BudgetFit second = fitToBudget(picture, TableOptions{}, budget);
    // Both runs must choose the same size, palette and byte count.
    EXPECT_EQ(first.scaleEighths, second.scaleEighths);
    EXPECT_EQ(first.colourLimit, second.colourLimit);
    EXPECT_EQ(first.bytes, second.bytes);
}

TEST(BudgetSearch, BudgetNothingMeetsFailsWithTheSmallestSize)
{
    const Raster picture = test::photoLikePicture(64, 48, 6);
    // The smallest setting the search tries is one eighth of each side (8 × 6 here) in two
    // colours.
    const Raster smallest = ColourQuantiser(downscale(picture, 8, 6)).reduce(2);
    const std::uint64_t smallestSize = tableBytes(smallest, TableOptions{});
    try {
        // One byte below that table must throw. FAIL is reached only if it does not.
        fitToBudget(picture, TableOptions{}, smallestSize - 1);
        FAIL() << "a budget below the smallest table was met";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "cannot fit in " + std::to_string(smallestSize - 1) +
                                                 " bytes: even 2 colours at 12.5 % take " +
                                                 std::to_string(smallestSize) + " bytes");
    }
    // The smallest table's own size is met.
    EXPECT_LE(fitToBudget(picture, TableOptions{}, smallestSize).bytes, smallestSize);
}

TEST(BudgetMessages, NumbersAreGroupedInThrees)
{
    // Groups of three digits are separated by single spaces, with none below 1 000.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1 000"}, {4318, "4 318"}, {79412, "79 412"}, {1234567, "1 234 567"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(messages::groupedNumber(number), text);
    // The eighths become a percentage: 8 gives 100 and 5 gives 62.5.
    EXPECT_EQ(messages::budgetFitted(4318, 48, 8, 79412), "4 318 colours -> 48, 100 %, 79 412 bytes");
    EXPECT_EQ(messages::budgetFitted(1000000, 256, 5, 80000), "1 000 000 colours -> 256, 62.5 %, 80 000 bytes");
    EXPECT_EQ(messages::scalePercent(1), "12.5");
}

} // namespace
} // namespace corvalen
