// A picture decoded on its own thread while its rows are read.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/ConcurrentDecode.h"
#include "tests/support/FailureOf.h"

namespace corvalen {
namespace {

constexpr int width = 3;
constexpr int height = 10;

// A decoder that fills rows with their number, telling each.
bool fillRows(Raster& raster, RowsDecoded& told, int rows)
{
    raster = Raster(width, height);
    told.sized(raster);
    for (int y = 0; y < rows; ++y) {
        for (Colour& pixel : raster.row(y))
            pixel = static_cast<Colour>(y);
        told.decoded(y + 1);
    }
    return true;
}

TEST(ConcurrentDecode, GivesTheRasterItsDecoderFilled)
{
    ConcurrentDecode decode([](Raster& raster, RowsDecoded& told) { return fillRows(raster, told, height); });
    ASSERT_TRUE(decode.awaitSize());
    EXPECT_EQ(decode.awaitRows(height), height);
    ASSERT_EQ(decode.raster().height(), height);
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(decode.raster().pixel(width - 1, y), static_cast<Colour>(y));
}

TEST(ConcurrentDecode, NoPictureEndsTheWaitForASize)
{
    ConcurrentDecode decode([](Raster&, RowsDecoded&) { return false; });
    EXPECT_FALSE(decode.awaitSize());
}

TEST(ConcurrentDecode, AFailureReachesTheReader)
{
    // Before the size, after some rows, and after every row was told.
    for (const int rowsBeforeFailing : {-1, 4, height}) {
        SCOPED_TRACE(rowsBeforeFailing);
        ConcurrentDecode decode([&](Raster& raster, RowsDecoded& told) -> bool {
            if (rowsBeforeFailing >= 0)
                fillRows(raster, told, rowsBeforeFailing);
            throw Error(messages::jpegError(31));
        });
        EXPECT_EQ(test::failureOf([&] {
                      if (decode.awaitSize())
                          decode.awaitRows(height);
                  }),
                  "JPEG error #31");
    }
}

// The last row is final only with the decoder's end: a file whose closing
// part fails must not pass for a whole picture.
TEST(ConcurrentDecode, TheLastRowWaitsForTheDecodersEnd)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ConcurrentDecode decode([&](Raster& raster, RowsDecoded& told) -> bool {
        fillRows(raster, told, height);
        released.wait();
        throw Error(messages::jpegError(31));
    });
    ASSERT_TRUE(decode.awaitSize());
    EXPECT_EQ(decode.awaitRows(height - 1), height - 1);
    release.set_value();
    EXPECT_EQ(test::failureOf([&] { decode.awaitRows(height); }), "JPEG error #31");
}

TEST(ConcurrentDecode, LeavingStopsADecodeStillRunning)
{
    std::promise<void> sized;
    bool stopped = false;
    {
        ConcurrentDecode decode([&](Raster& raster, RowsDecoded& told) -> bool {
            raster = Raster(width, height);
            told.sized(raster);
            sized.set_value();
            try {
                for (;;)
                    told.decoded(1);
            } catch (...) {
                stopped = true;
                throw;
            }
        });
        sized.get_future().wait();
    }
    EXPECT_TRUE(stopped);
}

} // namespace
} // namespace corvalen
