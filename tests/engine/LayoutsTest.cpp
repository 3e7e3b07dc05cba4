// Every layout, read back as a browser's table model places cells, gives
// exactly its picture; the email layout keeps within what
// Word and mail transport take; both against the classic table's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "engine/Conversion.h"
#include "engine/EmailTable.h"
#include "tests/reader/TableReader.h"
#include "tests/support/CaseName.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/SamplePictures.h"
#include "tests/support/TableText.h"
#include "tests/support/TestRasters.h"

namespace corvalen {
namespace {

using test::SamplePicture;
using test::tableText;

Raster noise(int width, int height, unsigned seed, unsigned colours = 0x1000000)
{
    std::mt19937 random(seed);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (Colour& pixel : raster.row(y))
            pixel = random() % colours * 0x010305u & 0xFFFFFFu;
    return raster;
}

// Every pixel of the picture's commonest colours (those below `commonest`
// in the noise's sequence) made transparent.
Raster withHoles(Raster raster, unsigned commonest)
{
    for (int y = 0; y < raster.height(); ++y)
        for (Colour& pixel : raster.row(y))
            if (pixel < commonest * 0x010305u)
                pixel = transparentOver(pixel);
    raster.noteTransparency();
    return raster;
}

std::vector<SamplePicture> readBackPictures()
{
    using namespace test;
    return {
        {"one pixel", [] { return Raster(1, 1, rgb(1, 2, 3)); }},
        {"one row", [] { return longRunsPicture(300, 1); }},
        {"one column", [] { return tallBlocksPicture(1, 300); }},
        {"letters", [] { return rasterOf(5, {"RRGBB", "RRGBB", "KKKKK", "WRWRW", "WRWRW", "rRWWW"}); }},
        {"ground on the right edge below other cells", [] { return rasterOf(4, {"RWWW", "RWWW", "BBWW", "WWWW", "WWWB"}); }},
        {"few colours", [] { return noise(60, 40, 3, 3); }},
        {"noise", [] { return noise(70, 40, 4); }},
        {"long runs", [] { return longRunsPicture(500, 7); }},
        {"screenshot", [] { return screenshotPicture(400, 240); }},
        {"pixel art", [] { return pixelArtPicture(16, 8); }},
        {"anti-aliased logo", [] { return antiAliasedLogoPicture(240); }},
        {"photo", [] { return photoPicture(200, 150); }},
        {"more grid columns than colspan allows", [] { return wideBandsPicture(2500, 60); }},
        {"taller than an email table", [] { return tallBlocksPicture(30, 3500); }},
        {"more email tables side by side than a table has columns", [] { return noise(4200, 3, 5, 4); }},
        {"taller than rowspan allows", [] { return Raster(1, 70000, rgb(9, 9, 9)); }},
        {"a row of more blocks than a band has pixels", [] { return noise(70000, 2, 6); }},
        {"transparent letters", [] { return rasterOf(5, {"ttWWR", "tTWWR", "WWttt", "RRttt", "tRtRt"}); }},
        {"transparent on the right edge below other cells", [] { return rasterOf(4, {"RWtt", "RWtt", "BBtt", "tttt", "WWWB"}); }},
        {"all transparent", [] { return Raster(7, 3, transparentOver(rgb(255, 255, 255))); }},
        {"noise with transparent holes", [] { return withHoles(noise(90, 40, 8, 5), 3); }},
    };
}

class ReadBack : public ::testing::TestWithParam<SamplePicture> {};

// One cell a grid slot, every slot covered; the classic layout draws a
// transparent pixel as the colour it keeps, the exact one shows the page.
TEST_P(ReadBack, ClassicAndExactGiveThePictureSlotBySlot)
{
    const Raster picture = GetParam().draw();
    for (const TableLayout layout : {TableLayout::classic, TableLayout::exact}) {
        SCOPED_TRACE(layout == TableLayout::exact ? "exact" : "classic");
        const test::ReadTable read = test::readTable(tableText(picture, layout), picture.width(), picture.height());
        EXPECT_EQ(read.fault, "");
        EXPECT_EQ(test::firstDifference(read.picture, test::asReadBack(picture, layout == TableLayout::exact)), "");
        EXPECT_EQ(read.cellsOverlapping, 0);
        EXPECT_EQ(std::count(read.covered.begin(), read.covered.end(), false), 0);
        ASSERT_EQ(read.tables.size(), 1u);
        EXPECT_EQ(read.tables[0].gridColumns, picture.width());
        EXPECT_EQ(read.tables[0].gridRows, picture.height());
    }
}

TEST_P(ReadBack, CompactGivesThePicture)
{
    const Raster picture = GetParam().draw();
    const test::ReadTable read = test::readTable(tableText(picture, TableLayout::compact), picture.width(), picture.height());
    EXPECT_EQ(read.fault, "");
    EXPECT_EQ(test::firstDifference(read.picture, test::asReadBack(picture)), "");
    EXPECT_EQ(read.cellsOverlapping, 0);
    ASSERT_EQ(read.tables.size(), 1u);
    EXPECT_EQ(read.tables[0].width, picture.width());
    EXPECT_EQ(read.tables[0].height, picture.height());
}

TEST_P(ReadBack, EmailGivesThePictureInTablesWordKeeps)
{
    const Raster picture = GetParam().draw();
    const test::ReadTable read = test::readTable(tableText(picture, TableLayout::email), picture.width(), picture.height());
    EXPECT_EQ(read.fault, "");
    EXPECT_EQ(test::firstDifference(read.picture, test::asReadBack(picture)), "");
    EXPECT_EQ(read.cellsOverlapping, 0);
    EXPECT_EQ(read.cellsOfWrongSize, 0);
    EXPECT_EQ(read.cellsWithoutSize, 0);
    EXPECT_EQ(read.width, picture.width());
    EXPECT_EQ(read.height, picture.height());
    for (const test::TableShape& table : read.tables) {
        EXPECT_LE(table.gridColumns, emailMaxGridColumns);
        EXPECT_LE(table.height, emailMaxTableRows);
        for (const char* attribute : {"role", "width", "height", "cellspacing", "cellpadding", "border", "style"})
            EXPECT_NE(std::find(table.attributes.begin(), table.attributes.end(), attribute), table.attributes.end()) << attribute;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReadBack, ::testing::ValuesIn(readBackPictures()),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST(EmailLayout, IsAsciiInShortLinesWithEveryAttributeMailReadersNeed)
{
    for (const Raster& picture : {noise(4200, 3, 5, 4), test::screenshotPicture(400, 240), noise(30, 30, 6)}) {
        const std::string text = tableText(picture, TableLayout::email);
        for (const std::string& line : test::linesOf(text)) {
            EXPECT_LE(line.size(), emailMaxLineLength);
            EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << line;
        }
        EXPECT_EQ(text.find("class"), std::string::npos);
        EXPECT_EQ(text.find("<style"), std::string::npos);
        for (std::size_t at = text.find("<table"); at != std::string::npos; at = text.find("<table", at + 1))
            EXPECT_EQ(text.compare(at, 26, "<table role=\"presentation\""), 0);
        EXPECT_NE(text.find("style=\"table-layout:fixed;font-size:0;line-height:0;mso-line-height-rule:exactly"), std::string::npos);
        // Every colour as six hex digits in a bgcolor attribute.
        std::size_t colours = 0;
        for (std::size_t at = text.find("bgcolor"); at != std::string::npos; at = text.find("bgcolor", at + 1), ++colours) {
            EXPECT_EQ(text.compare(at, 10, "bgcolor=\"#"), 0) << text.substr(at, 20);
            EXPECT_EQ(text.substr(at + 10, 7).find_first_not_of("0123456789ABCDEF"), 6u) << text.substr(at, 20);
        }
        EXPECT_GT(colours, 0u);
    }
}

// More tables side by side than a table may have columns: they go in groups,
// each group a table in a cell of the outer one.
TEST(EmailLayout, ManyTablesSideBySideAreGrouped)
{
    const Raster picture = noise(4200, 3, 5, 4);
    const test::ReadTable read = test::readTable(tableText(picture, TableLayout::email), picture.width(), picture.height());
    EXPECT_EQ(read.fault, "");
    // The outer table's cells hold the groups, the groups' cells the tables
    // of the picture: more of those than one table could hold side by side.
    const std::size_t groups = static_cast<std::size_t>(read.tables[0].gridColumns);
    EXPECT_LE(groups, static_cast<std::size_t>(emailMaxGridColumns));
    EXPECT_GT(read.tables.size() - 1 - groups, static_cast<std::size_t>(emailMaxGridColumns));
    EXPECT_EQ(read.tables[0].width, 4200);
    EXPECT_EQ(test::firstDifference(read.picture, picture), "");
}

TEST(EmailLayout, EmptyPictureIsOneEmptyTable)
{
    for (const Raster& picture : {Raster(0, 5), Raster(5, 0)}) {
        const test::ReadTable read = test::readTable(tableText(picture, TableLayout::email), 0, 0);
        EXPECT_EQ(read.fault, "");
        ASSERT_EQ(read.tables.size(), 1u);
        EXPECT_EQ(read.tables[0].gridRows, 0);
    }
}

TEST(CompactLayout, IsAFragmentWhoseClassesBelongToItsPicture)
{
    const Raster first = test::screenshotPicture(400, 240);
    Raster second = first;
    second.setPixel(399, 239, rgb(1, 2, 3));
    const std::string a = tableText(first, TableLayout::compact), b = tableText(second, TableLayout::compact);
    const auto tableClass = [](const std::string& text) {
        const std::size_t at = text.find(" class=");
        return text.substr(at + 7, text.find_first_of(" >", at + 7) - at - 7);
    };
    std::string scope = ".";
    scope += tableClass(a);
    scope += ' ';
    EXPECT_TRUE(a.starts_with("<style>" + scope)) << a.substr(0, 100);
    EXPECT_NE(tableClass(a), tableClass(b));
    EXPECT_EQ(a, tableText(first, TableLayout::compact)); // the same picture, the same text
    // Every rule is scoped by the table's class.
    const std::string rules = a.substr(7, a.find("</style>") - 7);
    for (std::size_t at = 0; at < rules.size(); at = rules.find('}', at) + 1)
        EXPECT_EQ(rules.compare(at, scope.size(), scope), 0) << rules.substr(at, 40);
    for (const char* tag : {"<html", "<head", "<body", "<!DOCTYPE"})
        EXPECT_EQ(a.find(tag), std::string::npos) << tag;
    EXPECT_NE(a.find("table-layout:fixed"), std::string::npos);
}

// On one page the later of two rules for one class wins for both tables:
// tables whose rules differ (another scale, a transparent colour) have
// classes of their own; the same table keeps its class.
TEST(CompactLayout, TablesWhoseRulesDifferNeverShareAClass)
{
    const Raster picture = test::screenshotPicture(400, 240);
    Raster withHole = picture;
    withHole.setPixel(0, 0, transparentOver(picture.pixel(0, 0)));
    struct Styled {
        std::string tableClass;
        std::string rules; // with the class taken out
    };
    std::vector<Styled> tables;
    for (const Raster* raster : {&picture, static_cast<const Raster*>(&withHole)})
        for (const int scale : {1, 2, 3}) {
            const TableOptions options = TableOptions::checked(TableLayout::compact, scale);
            const std::string text = test::tableText(*raster, options);
            ASSERT_EQ(text, test::tableText(*raster, options));
            const std::size_t at = text.find(" class=") + 7;
            Styled styled{text.substr(at, text.find_first_of(" >", at) - at), text.substr(0, text.find("</style>"))};
            for (std::size_t name = styled.rules.find(styled.tableClass); name != std::string::npos;
                 name = styled.rules.find(styled.tableClass, name))
                styled.rules.erase(name, styled.tableClass.size());
            tables.push_back(styled);
        }
    EXPECT_NE(tables[0].rules, tables[2].rules); // the row heights at scale 1 and 3
    for (const Styled& a : tables)
        for (const Styled& b : tables)
            EXPECT_EQ(a.tableClass == b.tableClass, a.rules == b.rules) << a.tableClass << " " << b.tableClass;
}

TEST(CompactLayout, EmptyPictureIsAnEmptyTable)
{
    EXPECT_EQ(tableText(Raster(0, 3), TableLayout::compact),
              "<table role=presentation width=0 cellspacing=0 cellpadding=0 style=\"table-layout:fixed;color-scheme:only "
              "light\">\r\n</table>\r\n");
}

// The start tags of the tables that no other table holds, and of those
// that one does.
struct TableTags {
    std::vector<std::string> outermost;
    std::vector<std::string> nested;
};

TableTags tableTags(const std::string& text)
{
    TableTags tags;
    int depth = 0;
    for (std::size_t at = text.find("<"); at != std::string::npos; at = text.find("<", at + 1)) {
        if (text.compare(at, 8, "</table>") == 0) {
            --depth;
        } else if (text.compare(at, 6, "<table") == 0) {
            (depth == 0 ? tags.outermost : tags.nested).push_back(text.substr(at, text.find('>', at) + 1 - at));
            ++depth;
        }
    }
    return tags;
}

struct DarkGuardCase {
    const char* name;
    TableLayout layout;
    Raster picture;
    std::size_t outermostTables;
};

// A reader's dark mode recolours cells unless the table says it keeps its
// light colours: every outermost table says so once (the declaration is
// inherited by the tables it holds), the text changes nowhere else, and
// the classic table never carries it.
TEST(DarkGuard, EveryOutermostTableAndOnlyThoseKeepTheirColours)
{
    const std::vector<DarkGuardCase> cases{
        {"exact", TableLayout::exact, test::screenshotPicture(120, 80), 1},
        {"compact with a style block", TableLayout::compact, test::screenshotPicture(400, 240), 1},
        {"compact without a style block", TableLayout::compact, Raster(3, 2, rgb(9, 8, 7)), 1},
        {"compact, empty", TableLayout::compact, Raster(0, 3), 1},
        {"email, one tile", TableLayout::email, test::screenshotPicture(60, 40), 1},
        {"email, tiles in frames", TableLayout::email, noise(4200, 3, 5, 4), 1},
        {"email, bands stacked", TableLayout::email, test::tallBlocksPicture(30, 3500), 3},
        {"email, empty", TableLayout::email, Raster(5, 0), 1},
    };
    const std::string declaration = darkGuardDeclaration;
    for (const DarkGuardCase& c : cases) {
        const TableOptions options(c.layout);
        const std::string guarded = test::tableText(c.picture, options);
        const std::string unguarded = test::tableText(c.picture, options.withDarkGuard(false));
        const TableTags tags = tableTags(guarded);
        EXPECT_EQ(tags.outermost.size(), c.outermostTables) << c.name;
        for (const std::string& tag : tags.outermost)
            EXPECT_NE(tag.find(";" + declaration + "\""), std::string::npos) << c.name << ": " << tag;
        for (const std::string& tag : tags.nested)
            EXPECT_EQ(tag.find("color-scheme"), std::string::npos) << c.name << ": " << tag;
        EXPECT_EQ(unguarded.find("color-scheme"), std::string::npos) << c.name;
        // The compact table quotes its style only for the declaration's space.
        const std::size_t perTable = declaration.size() + 1 + (c.layout == TableLayout::compact ? 2 : 0);
        EXPECT_EQ(guarded.size() - unguarded.size(), c.outermostTables * perTable) << c.name;
        const test::ReadTable read = test::readTable(guarded, c.picture.width(), c.picture.height());
        EXPECT_EQ(read.fault, "") << c.name;
    }
    const Raster picture = test::screenshotPicture(60, 40);
    EXPECT_EQ(test::tableText(picture, TableOptions(TableLayout::classic).withDarkGuard(true)), test::tableText(picture));
}

double sizeRatio(const Raster& picture, TableLayout layout)
{
    return static_cast<double>(tableText(picture, layout).size()) / static_cast<double>(tableText(picture, TableLayout::classic).size());
}

TEST(LayoutSize, FlatPicturesCompactUnderTwoFifthsAndEmailUnderOneAndAHalfOfClassic)
{
    for (const SamplePicture& sample : test::flatSamplePictures()) {
        const Raster picture = sample.draw();
        const double compact = sizeRatio(picture, TableLayout::compact), email = sizeRatio(picture, TableLayout::email);
        std::cout << sample.name << ": classic " << tableText(picture, TableLayout::classic).size() << " bytes, compact "
                  << static_cast<int>(compact * 100 + 0.5) << " %, email " << static_cast<int>(email * 100 + 0.5) << " %\n";
        EXPECT_LE(compact, 0.40) << sample.name;
        EXPECT_LE(email, 1.5) << sample.name;
    }
}

// The role that keeps screen readers out of the cells and the dark-mode
// guard are the things the compact table adds that the classic one lacks: a
// fixed 18 and 26 bytes, which only a picture of a few pixels notices.
TEST(LayoutSize, CompactIsNeverLargerThanClassicButForItsRoleAndGuard)
{
    constexpr std::string_view role = "role=presentation ";
    for (const SamplePicture& sample : readBackPictures()) {
        const Raster picture = sample.draw();
        const std::string compact = test::tableText(picture, TableOptions(TableLayout::compact).withDarkGuard(false));
        ASSERT_NE(compact.find(role), std::string::npos);
        EXPECT_LE(compact.size() - role.size(), tableText(picture, TableLayout::classic).size()) << sample.name;
    }
}

// The colspan of each cell of a row line, 1 for a cell without one.
std::vector<int> cellSpans(const std::string& line)
{
    std::vector<int> spans;
    for (std::size_t at = line.find("<td"); at != std::string::npos; at = line.find("<td", at + 1)) {
        const std::size_t end = line.find('>', at);
        const std::size_t span = line.find("colspan=\"", at);
        spans.push_back(span < end ? std::stoi(line.substr(span + 9)) : 1);
    }
    return spans;
}

int spansOf(const std::string& line)
{
    const std::vector<int> spans = cellSpans(line);
    return std::accumulate(spans.begin(), spans.end(), 0);
}

int widestSpan(const std::string& line)
{
    const std::vector<int> spans = cellSpans(line);
    return spans.empty() ? 0 : *std::max_element(spans.begin(), spans.end());
}

TEST(Layouts, ClassicAndExactAreTheRowPipelines)
{
    const Raster picture = test::longRunsPicture(1500, 5);
    EXPECT_EQ(tableText(picture, TableLayout::classic), test::tableText(picture));

    // The exact layout is the row pipeline with one-pixel columns, and a role
    // for screen readers: the same rows and blocks, runs cut at HTML's limit.
    const std::vector<std::string> exact = test::linesOf(tableText(picture, TableLayout::exact));
    const std::vector<std::string> classic = test::linesOf(tableText(picture, TableLayout::classic));
    ASSERT_EQ(exact.size(), classic.size() + 1);
    EXPECT_EQ(exact[0], "<table role=\"presentation\" width=\"1500\" height=\"5\" border=\"0\" cellspacing=\"0\" "
                        "cellpadding=\"0\" style=\"table-layout:fixed;color-scheme:only light\">");
    EXPECT_TRUE(exact[1].starts_with("<colgroup><col width=\"1\">"));
    for (std::size_t i = 2; i + 1 < exact.size(); ++i) {
        EXPECT_EQ(spansOf(exact[i]), spansOf(classic[i - 1])) << "line " << i;
        EXPECT_LE(widestSpan(exact[i]), htmlMaxColspan) << "line " << i;
    }
}

} // namespace
} // namespace corvalen
