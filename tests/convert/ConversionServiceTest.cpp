// The conversion service on pictures held in memory: what it writes, what it
// tells while it works, and the figures it hands back.
#include <gtest/gtest.h>

#include <vector>

#include "convert/ConversionService.h"
#include "engine/Conversion.h"
#include "tests/support/BitmapWriter.h"
#include "tests/support/SyntheticPictures.h"
#include "tests/support/TableText.h"

namespace corvalen {
namespace {

using convert::ConversionOutcome;
using convert::ConversionRequest;

// Counts the times it is asked to write, and keeps the text.
class WatchedTarget final : public convert::HtmlTarget {
public:
    void write(const std::function<void(ByteSink&)>& produce) override
    {
        ++writes;
        produce(text);
    }
    int writes = 0;
    StringSink text;
};

class RowsTold final : public convert::ConversionListener {
public:
    void rowsDecoded(int rows, int height) override { decoded.push_back({rows, height}); }
    void rowsEncoded(int rows, int height) override { encoded.push_back({rows, height}); }
    std::vector<std::pair<int, int>> decoded;
    std::vector<std::pair<int, int>> encoded;
};

std::vector<std::uint8_t> bitmapBytes(const Raster& raster)
{
    test::Dib dib;
    dib.width = raster.width();
    dib.height = raster.height();
    dib.pixels = test::storeRows(test::rowsOf(raster), 24);
    return test::writeBitmap(dib);
}

std::size_t cellsOf(const std::string& text)
{
    std::size_t cells = 0;
    for (std::size_t at = text.find("<td"); at != std::string::npos; at = text.find("<td", at + 1))
        ++cells;
    return cells;
}

// Each request carries its own pixel limit: one that refuses a picture
// leaves the next request, without a limit, to convert it.
TEST(ConversionService, APixelLimitBelongsToItsRequestAlone)
{
    const std::vector<std::uint8_t> bytes = bitmapBytes(test::photoLikePicture(40, 30, 4));
    ConversionRequest limited{convert::PictureInMemory{bytes, std::nullopt}, TableOptions(TableLayout::compact)};
    limited.maxPixels = 40 * 30 - 1;
    WatchedTarget refused;
    try {
        convert::convertPicture(limited, refused, nullptr);
        FAIL() << "a picture over the request's limit was converted";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::outOfResources);
    }
    EXPECT_EQ(refused.writes, 0);

    const ConversionRequest unlimited{convert::PictureInMemory{bytes, std::nullopt}, TableOptions(TableLayout::compact)};
    WatchedTarget converted;
    EXPECT_TRUE(convert::convertPicture(unlimited, converted, nullptr));
    EXPECT_EQ(converted.writes, 1);
}

TEST(ConversionService, DecodesBytesWritesTheTableAndCountsItsFigures)
{
    const Raster picture = test::photoLikePicture(40, 30, 4);
    const ConversionRequest request{convert::PictureInMemory{bitmapBytes(picture), std::nullopt},
                                    TableOptions::checked(TableLayout::compact, 3), std::nullopt, 0, true};
    WatchedTarget target;
    RowsTold told;
    const std::optional<ConversionOutcome> outcome = convert::convertPicture(request, target, &told);

    ASSERT_TRUE(outcome);
    const std::string expected = test::tableText(picture, TableOptions::checked(TableLayout::compact, 3));
    EXPECT_EQ(target.writes, 1);
    EXPECT_EQ(target.text.text(), expected);
    EXPECT_EQ(outcome->layout, TableLayout::compact);
    EXPECT_EQ(outcome->scale, 3);
    EXPECT_EQ(outcome->width, 40);
    EXPECT_EQ(outcome->height, 30);
    EXPECT_EQ(outcome->bytes, expected.size());
    EXPECT_EQ(outcome->cells, cellsOf(expected));
    EXPECT_GT(outcome->colours, 1u);
    EXPECT_FALSE(outcome->budget);
    EXPECT_FALSE(outcome->wholeRowsOfCut);
    ASSERT_FALSE(told.decoded.empty());
    EXPECT_EQ(told.decoded.back(), std::make_pair(30, 30));
    ASSERT_FALSE(told.encoded.empty());
    EXPECT_EQ(told.encoded.back(), std::make_pair(30, 30));
}

// Neither a picture of no kind, nor one that does not decode as the kind its
// name tells, nor a budget nothing meets writes anything.
TEST(ConversionService, WritesNothingForNoPictureOrABudgetNothingMeets)
{
    const Raster picture = test::photoLikePicture(40, 30, 5);
    WatchedTarget target;
    for (const std::optional<std::string>& extension : {std::optional<std::string>(), std::optional<std::string>(".txt")}) {
        const ConversionRequest noPicture{convert::PictureInMemory{{'t', 'e', 'x', 't'}, extension}, TableOptions{}};
        EXPECT_FALSE(convert::convertPicture(noPicture, target));
    }
    // The name decides over the bytes when given.
    const ConversionRequest named{convert::PictureInMemory{bitmapBytes(picture), ".gif"}, TableOptions{}};
    EXPECT_THROW(convert::convertPicture(named, target), Error);

    const ConversionRequest tooSmall{convert::FinishedRaster{&picture}, TableOptions(TableLayout::email), std::nullopt,
                                     10};
    EXPECT_THROW(convert::convertPicture(tooSmall, target), convert::BudgetNotMet);
    EXPECT_EQ(target.writes, 0);
}

// A budget that changed the picture is told without a report, with the bytes
// it came to; the figures of a report are not counted then.
TEST(ConversionService, TellsWhatTheBudgetChanged)
{
    const Raster picture = test::photoLikePicture(60, 40, 6);
    const std::uint64_t whole = test::tableText(picture).size();
    const ConversionRequest request{convert::FinishedRaster{&picture}, TableOptions{}, std::nullopt, whole / 4};
    WatchedTarget target;
    const std::optional<ConversionOutcome> outcome = convert::convertPicture(request, target);

    ASSERT_TRUE(outcome && outcome->budget);
    EXPECT_TRUE(outcome->budget->changed);
    EXPECT_EQ(outcome->budget->maxBytes, whole / 4);
    EXPECT_EQ(outcome->budget->bytes, target.text.text().size());
    EXPECT_LE(target.text.text().size(), whole / 4);
    EXPECT_LT(outcome->budget->colours, outcome->budget->originalColours);
    EXPECT_EQ(outcome->bytes, 0u);
    EXPECT_EQ(outcome->pictureHeight, 40);
}

} // namespace
} // namespace corvalen
