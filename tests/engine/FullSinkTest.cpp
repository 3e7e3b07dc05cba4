// A sink that wants no more stops every layout's writer within a band of
// rows: a byte budget's measure of a large picture costs a little of its table.
#include <gtest/gtest.h>

#include "engine/Conversion.h"
#include "tests/support/SyntheticPictures.h"

namespace corvalen {
namespace {

// Counts what it is given and says it is full past `limit` bytes.
class FillingSink final : public ByteSink {
public:
    explicit FillingSink(std::size_t limit) : limit_(limit) {}
    void write(std::string_view bytes) override { written += bytes.size(); }
    bool full() const override { return written > limit_; }
    std::size_t written = 0;

private:
    std::size_t limit_;
};

TEST(FullSink, StopsEveryLayoutWithinABandOfRows)
{
    // One cell a pixel: some 100 MB of table in every layout.
    const Raster photo = test::photoLikePicture(2000, 2000, 4);
    for (const TableLayout layout : {TableLayout::classic, TableLayout::exact, TableLayout::compact, TableLayout::email}) {
        FillingSink whole(SIZE_MAX);
        writeTable(photo, TableOptions(layout), whole);
        FillingSink budget(80'000);
        writeTable(photo, TableOptions(layout), budget);
        EXPECT_TRUE(budget.full()) << static_cast<int>(layout);
        // A few bands of rows (or tiles) at most, against the whole table.
        EXPECT_LT(budget.written, whole.written / 10) << static_cast<int>(layout) << ": " << budget.written << " of "
                                                      << whole.written;
    }
}

} // namespace
} // namespace corvalen
