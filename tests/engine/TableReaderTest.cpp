// The table reader the layout tests and the fuzz target trust: it places
// cells as a browser's table model does and names the first thing in a text
// that no layout writes, rather than drawing something of it.
#include <gtest/gtest.h>

#include "tests/reader/TableReader.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TestRasters.h"

namespace corvalen {
namespace {

constexpr const char* tableLine = "<table width=\"3\" height=\"2\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n";

TEST(TableReader, PlacesCellsPastThoseThatRowsAboveSpan)
{
    // Row 2's only cell lands right of the red one spanning both rows.
    const std::string text = std::string(tableLine) +
                             "<tr><td rowspan=\"2\" bgcolor=\"#FF0000\"></td><td colspan=\"2\" bgcolor=\"#00FF00\"></td></tr>\r\n"
                             "<tr><td colspan=\"2\"></td></tr>\r\n</table>\r\n";
    const test::ReadTable read = test::readTable(text, 3, 2);
    EXPECT_EQ(read.fault, "");
    Raster expected = test::rasterOf(3, {"RGG", "Rtt"});
    EXPECT_EQ(test::firstDifference(read.picture, test::asReadBack(expected)), "");
    EXPECT_EQ(read.cellsOverlapping, 0);
}

TEST(TableReader, NamesWhatNoLayoutWrites)
{
    const std::string row = "<tr><td colspan=\"3\" bgcolor=\"#FF0000\"></td></tr>\r\n";
    const struct {
        const char* name;
        std::string text;
        int scale;
    } cases[] = {
        {"cell before any row", std::string(tableLine) + "<td></td>" + row + row + "</table>\r\n", 1},
        {"table not closed", std::string(tableLine) + row + row, 1},
        {"text between tags", std::string(tableLine) + row + "x" + row + "</table>\r\n", 1},
        {"colour not in hex", std::string(tableLine) + row + "<tr><td colspan=\"3\" bgcolor=\"red\"></td></tr>\r\n</table>\r\n", 1},
        {"span of one written", std::string(tableLine) + row + "<tr><td colspan=\"1\"></td><td colspan=\"2\"></td></tr></table>\r\n", 1},
        {"span past the last row", std::string(tableLine) + row + "<tr><td rowspan=\"2\" colspan=\"3\"></td></tr></table>\r\n", 1},
        {"size with a leading zero", "<table width=\"03\" height=\"2\">" + row + row + "</table>\r\n", 1},
        {"width not shared evenly", "<table width=\"4\" height=\"2\">" + row + row + "</table>\r\n", 1},
        {"columns not the table's width", "<table width=\"3\" height=\"2\"><col width=\"2\"><col width=\"2\"><col width=\"2\">" + row + row + "</table>", 1},
        {"cell outside the columns", "<table width=\"2\" height=\"2\"><col width=\"1\"><col width=\"1\">" + row + row + "</table>", 1},
        {"size not a multiple of the scale", std::string(tableLine) + row + row + "</table>\r\n", 2},
        {"unknown tag", std::string(tableLine) + row + "<p>" + row + "</table>\r\n", 1},
        {"class without a rule", "<table width=3 height=2><tr><td colspan=3 class=a></td></tr>" + row + "</table>", 1},
        {"rule not closed", "<style>.k .a{background:#fff</style>" + std::string(tableLine) + row + row + "</table>", 1},
    };
    for (const auto& c : cases)
        EXPECT_NE(test::readTable(c.text, 3, 2, c.scale).fault, "") << c.name;
}

} // namespace
} // namespace corvalen
