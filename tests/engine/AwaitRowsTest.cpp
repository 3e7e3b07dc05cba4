#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/Error.h"
#include "common/Messages.h"
#include "engine/Conversion.h"
#include "tests/support/TableText.h"

namespace corvalen {
namespace {

// Noise with blocks of equal rows: many batches, many blocks.
Raster noiseWithBlocks(int width, int height)
{
    std::mt19937 random(11);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        if (y > 0 && random() % 3 == 0) {
            std::copy(raster.row(y - 1).begin(), raster.row(y - 1).end(), raster.row(y).begin());
            continue;
        }
        for (Colour& pixel : raster.row(y))
            pixel = random() % 4 == 0 ? 0x00FFFFFFu : 0x00000080u + (random() % 2);
    }
    return raster;
}

// A raster that holds a colour the picture never has until the engine asks
// for its rows: rows are copied in only when named, so a row read before it
// was asked for shows in the text.
class FilledOnRequest {
public:
    // ahead: how many rows more than asked each answer makes ready.
    FilledOnRequest(const Raster& picture, int ahead)
        : picture_(picture), raster_(picture.width(), picture.height(), 0x00123456u), ahead_(ahead)
    {
    }

    const Raster& raster() const { return raster_; }

    int await(int rows)
    {
        EXPECT_GT(rows, filled_) << "asked again for rows already ready";
        EXPECT_LE(rows, picture_.height());
        const int target = std::min(picture_.height(), rows + ahead_);
        for (; filled_ < target; ++filled_)
            std::copy(picture_.row(filled_).begin(), picture_.row(filled_).end(), raster_.row(filled_).begin());
        return filled_;
    }

private:
    const Raster& picture_;
    Raster raster_;
    int ahead_;
    int filled_ = 0;
};

struct AwaitCase {
    const char* name;
    TableLayout layout;
    int width;
    int height;
    int ahead;
};

void PrintTo(const AwaitCase& c, std::ostream* os) { *os << c.name; }

class AwaitRowsCase : public ::testing::TestWithParam<AwaitCase> {};

TEST_P(AwaitRowsCase, ReadsOnlyRowsSaidReadyAndWritesTheSameText)
{
    const AwaitCase& c = GetParam();
    const Raster picture = noiseWithBlocks(c.width, c.height);
    const TableOptions options(c.layout);
    const std::string expected = test::tableText(picture, options);

    FilledOnRequest filling(picture, c.ahead);
    StringSink sink;
    writeTable(RowSource(filling.raster(), [&](int rows) { return filling.await(rows); }), options, sink);
    EXPECT_EQ(sink.text(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, AwaitRowsCase,
    ::testing::Values(AwaitCase{"ClassicRowByRow", TableLayout::classic, 300, 700, 0},
                      AwaitCase{"ClassicAhead", TableLayout::classic, 300, 700, 13},
                      AwaitCase{"ExactRowByRow", TableLayout::exact, 300, 700, 0},
                      AwaitCase{"CompactRowByRow", TableLayout::compact, 120, 90, 0},
                      // Several bands, surveyed on threads of their own as their rows come.
                      AwaitCase{"CompactBands", TableLayout::compact, 300, 700, 0},
                      AwaitCase{"CompactBandsAhead", TableLayout::compact, 300, 700, 13},
                      AwaitCase{"EmailRowByRow", TableLayout::email, 120, 90, 0},
                      // Wider than a batch: rows are streamed one by one.
                      AwaitCase{"ClassicWideRows", TableLayout::classic, 70000, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AwaitRows, AFailureWhileWaitingEndsTheConversion)
{
    const Raster picture = noiseWithBlocks(300, 700);
    for (const TableLayout layout : {TableLayout::classic, TableLayout::compact})
        for (const int failingAt : {1, 350, 700}) {
            const RowSource failing(picture, [&](int rows) -> int {
                if (rows >= failingAt)
                    throw Error(messages::outOfMemory);
                return rows;
            });
            StringSink sink;
            try {
                writeTable(failing, TableOptions(layout), sink);
                ADD_FAILURE() << "no failure at row " << failingAt;
            } catch (const Error& error) {
                EXPECT_EQ(error.kind(), ErrorKind::outOfMemory) << "failing at " << failingAt;
            }
            // The compact table's head waits for the whole picture.
            if (layout == TableLayout::compact) {
                EXPECT_EQ(sink.text(), "") << "failing at " << failingAt;
            }
        }
}

} // namespace
} // namespace corvalen
