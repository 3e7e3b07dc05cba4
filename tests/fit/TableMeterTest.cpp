// Measuring a table without holding it: bytes, cells, and the early stop.
#include <gtest/gtest.h>

#include <limits>

#include "engine/Conversion.h"
#include "fit/TableMeter.h"
#include "tests/support/TestRasters.h"
#include "tests/support/SyntheticPictures.h"
#include "tests/support/TableText.h"

namespace corvalen {
namespace {

using test::cellsIn;
using test::tableText;

TEST(TableMeter, CountsBytesAndCellsAndPassesTheTextOn)
{
    const Raster raster = test::rasterOf(3, {"RRG", "RRG", "KWK"});
    StringSink copy;
    TableMeter meter(&copy);
    writeTable(raster, TableOptions{}, meter);
    const std::string text = tableText(raster, TableOptions{});
    EXPECT_EQ(copy.text(), text);
    EXPECT_EQ(meter.bytes(), text.size());
    EXPECT_EQ(meter.cells(), 5u); // two in the merged rows, three in the last
    EXPECT_EQ(meter.cells(), cellsIn(text));
}

TEST(TableMeter, FindsCellsSplitAcrossWrites)
{
    TableMeter meter;
    for (const char* part : {"<tr><", "t", "d></td><<t", "d", "></td><t", "r></tr><td"})
        meter.write(part);
    EXPECT_EQ(meter.cells(), 3u);

    // Bytes past ASCII (an alt text's UTF-8) that differ from "<td" only in
    // their top bits are no cell.
    TableMeter wide;
    wide.write("alt=\xBC\xF4\xE4\xBC\xF4\xE4 <td>");
    EXPECT_EQ(wide.cells(), 1u);

    // A table handed over in pieces of many sizes, so that a "<td" falls
    // across every kind of boundary, and pieces are counted both a place at
    // a time and eight at a time.
    const std::string text = tableText(test::photoLikePicture(23, 9, 5), TableOptions(TableLayout::exact));
    for (const std::size_t piece : {1, 2, 3, 5, 9, 10, 11, 17, 64, 1000}) {
        TableMeter pieces;
        for (std::size_t at = 0; at < text.size(); at += piece)
            pieces.write(std::string_view(text).substr(at, piece));
        EXPECT_EQ(pieces.cells(), cellsIn(text)) << "pieces of " << piece;
        EXPECT_EQ(pieces.bytes(), text.size());
    }
}

TEST(TableBytesWithin, GivesTheExactSizeUpToTheLimitAndNothingPastIt)
{
    const Raster raster = test::photoLikePicture(30, 20, 1);
    for (const bool exact : {false, true}) {
        const TableOptions options(exact ? TableLayout::exact : TableLayout::classic);
        const std::uint64_t size = tableText(raster, options).size();
        EXPECT_EQ(tableBytesWithin(raster, options, std::numeric_limits<std::uint64_t>::max()), size);
        EXPECT_EQ(tableBytesWithin(raster, options, size), size);
        EXPECT_EQ(tableBytesWithin(raster, options, size - 1), std::nullopt);
        EXPECT_EQ(tableBytesWithin(raster, options, 10), std::nullopt);
    }
}

} // namespace
} // namespace corvalen
