// corvalen-convert --max-bytes and --report, through the built program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "PictureFiles.h"
#include "RunProgram.h"
#include "common/Messages.h"
#include "fit/ColourQuantiser.h"
#include "tests/support/BitmapWriter.h"
#include "tests/support/PngWriter.h"
#include "tests/support/SyntheticPictures.h"
#include "tests/support/TableText.h"

namespace corvalen {
namespace {

namespace fs = std::filesystem;
using test::cellsIn;
using test::ProgramResult;
using test::ScratchFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Uses the program's own number grouping, so expected text matches the digits and separators the
// program prints.
std::string grouped(std::uint64_t number) { return messages::groupedNumber(number); }

// Reverses the grouping by dropping spaces before parsing, e.g. "30 000" becomes 30000; text with
// other non-digit characters makes std::stoull fail or stop early.
std::uint64_t ungrouped(std::string text)
{
    std::erase(text, ' ');
    return std::stoull(text);
}


// Counts distinct six-digit uppercase hex values in bgcolor attributes; the set means a colour
// repeated in many cells counts once, and lowercase hex would not match at all.
std::size_t coloursIn(const std::string& html)
{
    std::set<std::string> colours;
    const std::regex colour("bgcolor=\"#([0-9A-F]{6})\"");
    for (auto match = std::sregex_iterator(html.begin(), html.end(), colour); match != std::sregex_iterator(); ++match)
        colours.insert((*match)[1]);
    return colours.size();
}

// Fixture shared by every test below: SetUp writes the 120 x 90 photo-like raster to photo.bmp in
// a fresh scratch folder before each test, so each run starts with that one file and tests can
// compare the folder's names against it.
class BudgetOptions : public ::testing::Test {
protected:
    void SetUp() override { test::writeBitmapFile(folder / "photo.bmp", photo); }

    // The classic table, whose attributes (bgcolor="#...", width="...") these
    // tests read, unless the arguments name another layout.
    ProgramResult convert(std::vector<std::string> arguments)
    {
        // Classic is prepended only when neither option appears as a whole argument; a joined form
        // such as "--layout=email" is not detected here, so the test would then pass two layouts.
        if (std::ranges::none_of(arguments, [](const std::string& a) { return a == "--layout" || a == "--exact-columns"; }))
            arguments.insert(arguments.begin(), {"--layout", "classic"});
        // Runs with the scratch folder as working directory, so relative names like photo.bmp
        // resolve there and default outputs such as photo.html land there.
        return test::runProgram(CORVALEN_CONVERT, arguments, folder.path());
    }

    // The photo's table without any budget.
    std::uint64_t fullSize()
    {
        // test::tableText gives the unbudgeted classic table; the within-budget test checks it
        // equals the program's output byte for byte.
        return test::tableText(photo).size();
    }

    const Raster photo = test::photoLikePicture(120, 90, 1);
    ScratchFolder folder;
};

TEST_F(BudgetOptions, OverBudgetPictureIsFittedAndToldOnStandardError)
{
    // A tenth of the full size forces the program to reduce the picture, so a fitting note is
    // expected.
    const std::uint64_t budget = fullSize() / 10;
    const ProgramResult run = convert({"--max-bytes", std::to_string(budget), "photo.bmp"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string html = test::readFile(folder / "photo.html");
    EXPECT_LE(html.size(), budget);

    std::smatch said;
    // The percentage alternatives are the eighths from 100 down to 12.5; groups 1, 2 and 4 are the
    // original colours, the written colours and the byte count.
    ASSERT_TRUE(std::regex_match(run.err, said,
                                 std::regex("corvalen-convert: photo\\.bmp: ([0-9 ]+) colours -> ([0-9 ]+), "
                                            "(100|87\\.5|75|62\\.5|50|37\\.5|25|12\\.5) %, ([0-9 ]+) bytes\n")))
        << run.err;
    EXPECT_EQ(ungrouped(said[1]), countColours(photo));
    EXPECT_EQ(ungrouped(said[2]), coloursIn(html));
    // Compared as grouped text, so the note must give the exact written size in the program's
    // format.
    EXPECT_EQ(said[4], grouped(html.size()));
}

TEST_F(BudgetOptions, PictureWithinBudgetIsWrittenAsItIsAndQuietly)
{
    // A budget equal to the full size must count as met: output identical and nothing on standard
    // error.
    const ProgramResult run = convert({"--max-bytes", std::to_string(fullSize()), "-o", "-", "photo.bmp"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.err, IsEmpty());
    EXPECT_EQ(run.out, test::tableText(photo));
}

TEST_F(BudgetOptions, BudgetAppliesToTheChosenLayout)
{
    const std::uint64_t budget = fullSize() / 8;
    const ProgramResult run = convert({"--exact-columns", "--max-bytes", std::to_string(budget), "-o", "-", "photo.bmp"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_LE(run.out.size(), budget);
    // The <col elements show the exact-columns layout was kept while fitting, not replaced by
    // classic.
    EXPECT_NE(run.out.find("<col"), std::string::npos);
}

TEST_F(BudgetOptions, PictureThatCannotFitFailsAndWritesNothing)
{
    test::writeBitmapFile(folder / "small.bmp", test::photoLikePicture(8, 8, 2));
    test::writeFile(folder / "kept.html", "keep me");
    // Each method says the smallest table it can make: shrinking (classic) 2
    // colours at an eighth a side, rectangles (the other layouts) the whole
    // picture as one, a table of one cell that passes 50 bytes.
    const struct {
        const char* layout;
        const char* budget;
        const char* smallest;
    } methods[] = {
        {"classic", "300", "even 2 colours at 12\\.5 % take [0-9 ]+ bytes"},
        {"compact", "50", "even 1 colour at 100 % takes [0-9 ]+ bytes"},
    };
    for (const auto& method : methods) {
        const ProgramResult replacing =
            convert({"--layout", method.layout, "--max-bytes", method.budget, "-o", "kept.html", "photo.bmp"});
        EXPECT_EQ(replacing.exitStatus, 1) << method.layout;
        EXPECT_TRUE(std::regex_match(replacing.err, std::regex(std::string("corvalen-convert: photo\\.bmp: cannot fit in ") +
                                                               method.budget + " bytes: " + method.smallest + "\n")))
            << replacing.err;
        // A failed fit must leave an existing output file untouched.
        EXPECT_EQ(test::readFile(folder / "kept.html"), "keep me") << method.layout;
    }

    // The other picture of the batch still fits and is written.
    const ProgramResult batch = convert({"--max-bytes", "300", "photo.bmp", "small.bmp"});
    EXPECT_EQ(batch.exitStatus, 1);
    // Only small.html is added; no photo.html appears.
    EXPECT_THAT(folder.names(), ElementsAre("kept.html", "photo.bmp", "small.bmp", "small.html"));

    const ProgramResult toStandardOutput = convert({"--max-bytes", "300", "-o", "-", "photo.bmp"});
    EXPECT_EQ(toStandardOutput.exitStatus, 1);
    EXPECT_THAT(toStandardOutput.out, IsEmpty());
}

// Both size options take the same kind of number.
TEST_F(BudgetOptions, BadBudgetOrPixelCapIsAUsageError)
{
    for (const auto& [option, unit] : {std::pair{"--max-bytes", "bytes"}, std::pair{"--max-pixels", "pixels"}}) {
        // Cases: zero, negative, non-digits, a suffix, a fraction, a leading space, and a value
        // beyond the 64-bit range.
        for (const std::string value : {"0", "-5", "abc", "80k", "1.5", " 5", "99999999999999999999999"}) {
            const ProgramResult run = convert({std::string(option) + "=" + value, "photo.bmp"});
            EXPECT_EQ(run.exitStatus, 2) << option << value;
            EXPECT_EQ(run.err, "corvalen-convert: " + std::string(option) + " takes a whole number of " + unit +
                                   " above 0, not '" + value + "'\nTry 'corvalen-convert --help' for more information.\n");
            // A usage error stops before any picture is converted, so the folder still holds only
            // the input.
            EXPECT_THAT(folder.names(), ElementsAre("photo.bmp"));
        }
        // Also the separate-argument form with a negative value, the option with no following
        // value, and an empty value after "=".
        EXPECT_EQ(convert({option, "-5", "photo.bmp"}).exitStatus, 2);
        EXPECT_EQ(convert({"photo.bmp", option}).exitStatus, 2);
        EXPECT_EQ(convert({std::string(option) + "=", "photo.bmp"}).exitStatus, 2);
        EXPECT_THAT(folder.names(), ElementsAre("photo.bmp"));
    }
}

// The email layout keeps mail's budget unless given one.
TEST_F(BudgetOptions, EmailLayoutKeepsEightyThousandBytesByDefault)
{
    // At 400 x 300 the email table would exceed 80 000 bytes, so the default budget must shrink it
    // and print a note.
    test::writeBitmapFile(folder / "big.bmp", test::photoLikePicture(400, 300, 3));
    const ProgramResult fitted = convert({"--layout", "email", "-o", "-", "big.bmp"});
    ASSERT_EQ(fitted.exitStatus, 0) << fitted.err;
    EXPECT_LE(fitted.out.size(), 80000u);
    EXPECT_THAT(fitted.err, ::testing::HasSubstr("big.bmp: "));
    EXPECT_THAT(fitted.err, ::testing::HasSubstr(" colours -> "));

    // An explicit budget overrides the default: output passes 80 000 bytes and, fitting as it is,
    // is written quietly.
    const ProgramResult given = convert({"--layout", "email", "--max-bytes", "1000000000", "-o", "-", "big.bmp"});
    ASSERT_EQ(given.exitStatus, 0) << given.err;
    EXPECT_GT(given.out.size(), 80000u);
    EXPECT_THAT(given.err, IsEmpty());
}

// The layouts that state sizes keep the drawn size: the note says so, with
// the colours, the smallest block and the closeness, and the table is the
// picture's size times the scale.
TEST_F(BudgetOptions, EmailAndCompactTablesKeepTheDrawnSize)
{
    test::writeBitmapFile(folder / "big.bmp", test::photoLikePicture(400, 300, 3));
    for (const std::string scale : {"1", "2"}) {
        const ProgramResult email = convert({"--layout", "email", "--scale", scale, "-o", "-", "big.bmp"});
        ASSERT_EQ(email.exitStatus, 0) << email.err;
        const int drawn = std::stoi(scale);
        std::smatch said;
        ASSERT_TRUE(std::regex_match(email.err, said,
                                     std::regex("corvalen-convert: big\\.bmp: ([0-9 ]+) colours -> ([0-9 ]+), drawn " +
                                                std::to_string(400 * drawn) + " x " + std::to_string(300 * drawn) +
                                                ", smallest block ([0-9]+) x ([0-9]+), [0-9]+\\.[0-9] dB, ([0-9 ]+) "
                                                "bytes\n")))
            << email.err;
        EXPECT_EQ(said[5], grouped(email.out.size()));
        EXPECT_LE(email.out.size(), 80000u);
        // At scale 2 every block is drawn at least 2 pixels a side, so the smallest block's width
        // is a multiple of the scale.
        EXPECT_EQ(std::stoi(said[3]) % drawn, 0);
        // rfind at position 0 only matches a prefix, so this checks the output begins with the
        // table tag giving the drawn size.
        EXPECT_EQ(email.out.rfind("<table role=\"presentation\" width=" + std::to_string(400 * drawn) +
                                      " height=" + std::to_string(300 * drawn) + " ",
                                  0),
                  0u)
            << email.out.substr(0, 200);
    }

    // With --report and a budget, the report and the fitting note share one line, joined by ";
    // within".
    const ProgramResult compact =
        convert({"--report", "--layout", "compact", "--max-bytes", "30000", "-o", "-", "big.bmp"});
    ASSERT_EQ(compact.exitStatus, 0) << compact.err;
    EXPECT_LE(compact.out.size(), 30000u);
    EXPECT_NE(compact.out.find(" width=400 "), std::string::npos);
    EXPECT_TRUE(std::regex_match(compact.err,
                                 std::regex("corvalen-convert: big\\.bmp: compact, 400 x 300, [0-9 ]+ colours, [0-9 ]+ "
                                            "cells, [0-9 ]+ bytes; within 30 000 bytes: [0-9 ]+ colours -> [0-9 ]+, "
                                            "drawn 400 x 300, smallest block [0-9]+ x [0-9]+, [0-9]+\\.[0-9] dB\n")))
        << compact.err;
}

// A long picture is fitted in memory of a few times its raster: one row of
// 2^21 pixels (an 8 MiB raster) in stripes within 400 MiB of address space.
TEST_F(BudgetOptions, LongPictureIsFittedInBoundedMemory)
{
    test::PngPicture png;
    // 1 << 21 is 2 097 152 pixels in a single row; colour type 2 is PNG's RGB truecolour.
    png.width = 1 << 21;
    png.height = 1;
    png.colourType = 2;
    for (int x = 0; x < png.width; ++x) {
        // Each run of 500 pixels shares one colour; the byte casts wrap modulo 256, e.g. x = 1000
        // gives stripe 2 and colour 74, 182, 26.
        const int stripe = x / 500;
        png.rows.insert(png.rows.end(),
                        {static_cast<std::uint8_t>(stripe * 37), static_cast<std::uint8_t>(stripe * 91),
                         static_cast<std::uint8_t>(stripe * 13)});
    }
    test::saveFile((folder / "long.png").string(), test::writePng(png));
    test::RunLimits limits;
    // 400 << 20 bytes is the 400 MiB address-space limit; test::runProgram is called directly
    // because convert passes no limits.
    limits.addressSpace = 400ull << 20;
    const ProgramResult run =
        test::runProgram(CORVALEN_CONVERT, {"--layout", "email", "-o", "long.html", "long.png"}, folder.path(), limits);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string html = test::readFile(folder / "long.html");
    EXPECT_LE(html.size(), 80000u);
    // The drawn width stays at the full 2 097 152 even though the table fits within 80 000 bytes.
    EXPECT_NE(html.find(" width=2097152 height=1 "), std::string::npos);
    EXPECT_THAT(run.err, ::testing::HasSubstr("drawn 2097152 x 1"));
}

// The budget holds for the table as it is written, enlarged: a budget the
// picture meets at its own size but not at 16 times makes the search work.
TEST_F(BudgetOptions, BudgetIsJudgedOnTheScaledTable)
{
    const auto email = [&](const std::string& scale, const std::string& budget) {
        return convert({"--layout", "email", "--scale", scale, "--max-bytes", budget, "-o", "-", "photo.bmp"});
    };
    // A budget of a billion bytes lets both scales be written unreduced, giving the sizes to
    // compare.
    const ProgramResult own = email("1", "1000000000");
    const ProgramResult enlarged = email("16", "1000000000");
    ASSERT_EQ(own.exitStatus, 0) << own.err;
    ASSERT_GT(enlarged.out.size(), own.out.size());

    // The scale-1 size is met at its own size but not at 16 times, so fitting must start.
    const ProgramResult fitted = email("16", std::to_string(own.out.size()));
    ASSERT_EQ(fitted.exitStatus, 0) << fitted.err;
    EXPECT_LE(fitted.out.size(), own.out.size());
    EXPECT_THAT(fitted.err, ::testing::HasSubstr(" colours -> "));
    // At scale 1 the same budget is met exactly, so output matches the unbudgeted run.
    EXPECT_EQ(email("1", std::to_string(own.out.size())).out, own.out);
}

// A lower pixel cap refuses a larger picture as the built-in limit would.
TEST_F(BudgetOptions, PixelCapRefusesLargerPictures)
{
    // 10799 is one below the photo's pixel count, the smallest cap that refuses it.
    const ProgramResult over = convert({"--max-pixels", "10799", "-o", "-", "photo.bmp"});  // 120 x 90 = 10800
    EXPECT_EQ(over.exitStatus, 1);
    EXPECT_EQ(over.err, "corvalen-convert: photo.bmp: Out of system resources\n");
    EXPECT_THAT(over.out, IsEmpty());
    const ProgramResult at = convert({"--max-pixels", "10800", "-o", "-", "photo.bmp"});
    EXPECT_EQ(at.exitStatus, 0) << at.err;
    // A cap equal to the pixel count changes nothing: output equals a run without the option.
    EXPECT_EQ(at.out, convert({"-o", "-", "photo.bmp"}).out);
}

TEST_F(BudgetOptions, ReportDescribesEachWrittenTable)
{
    test::writeGifFile(folder / "few.gif", test::patternedRaster(37, 21, 3, 5));
    // The expected text lists photo.bmp before few.gif, in argument order, with -j 1 given.
    const ProgramResult run = convert({"--report", "-j", "1", "photo.bmp", "few.gif"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string photoHtml = test::readFile(folder / "photo.html");
    const std::string fewHtml = test::readFile(folder / "few.html");
    EXPECT_EQ(run.err, "corvalen-convert: photo.bmp: classic, 120 x 90, " + grouped(countColours(photo)) + " colours, " +
                           grouped(cellsIn(photoHtml)) + " cells, " + grouped(photoHtml.size()) + " bytes\n" +
                           "corvalen-convert: few.gif: classic, 37 x 21, 5 colours, " + grouped(cellsIn(fewHtml)) +
                           " cells, " + grouped(fewHtml.size()) + " bytes\n");

    const ProgramResult exact = convert({"--report", "--exact-columns", "-o", "-", "few.gif"});
    EXPECT_EQ(exact.err, "corvalen-convert: few.gif: exact, 37 x 21, 5 colours, " + grouped(cellsIn(exact.out)) +
                             " cells, " + grouped(exact.out.size()) + " bytes\n");

    // Enlarged, the line says what is drawn beside the picture's own size.
    const ProgramResult scaled = convert({"--report", "--exact-columns", "--scale", "3", "-o", "-", "few.gif"});
    // Scale 3 turns 37 x 21 into a drawn 111 x 63, shown after the picture's own size.
    EXPECT_EQ(scaled.err, "corvalen-convert: few.gif: exact, 37 x 21 drawn 111 x 63, 5 colours, " +
                              grouped(cellsIn(scaled.out)) + " cells, " + grouped(scaled.out.size()) + " bytes\n");
}

TEST_F(BudgetOptions, ReportWithBudgetNamesTheSettingInItsOneLine)
{
    const std::uint64_t budget = fullSize() / 10;
    const ProgramResult run = convert({"--report", "--max-bytes", std::to_string(budget), "-o", "-", "photo.bmp"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::smatch said;
    ASSERT_TRUE(std::regex_match(run.err, said,
                                 std::regex("corvalen-convert: photo\\.bmp: classic, ([0-9]+) x ([0-9]+), ([0-9 ]+) colours, "
                                            "([0-9 ]+) cells, ([0-9 ]+) bytes; within ([0-9 ]+) bytes: ([0-9 ]+) colours "
                                            "-> ([0-9 ]+), ([0-9.]+) %, [0-9]+\\.[0-9] dB\n")))
        << run.err;
    EXPECT_EQ(ungrouped(said[5]), run.out.size());
    EXPECT_EQ(ungrouped(said[4]), cellsIn(run.out));
    EXPECT_EQ(ungrouped(said[6]), budget);
    EXPECT_EQ(ungrouped(said[7]), countColours(photo));
    // The report's colour count and the fitted count after "->" describe the same table, so they
    // must be the same text.
    EXPECT_EQ(said[3], said[8]);
    // Classic quotes its attributes, so the reported width and height must appear as the table's
    // quoted size.
    EXPECT_NE(run.out.find("width=\"" + said[1].str() + "\" height=\"" + said[2].str() + "\""), std::string::npos);

    const ProgramResult roomy = convert({"--report", "--max-bytes", std::to_string(fullSize()), "-o", "-", "photo.bmp"});
    // When the full-size table already meets the budget, the budget part reads "as it is" instead
    // of a reduction.
    EXPECT_TRUE(std::regex_match(roomy.err, std::regex(".*; within [0-9 ]+ bytes: as it is\n"))) << roomy.err;
}

} // namespace
} // namespace corvalen
