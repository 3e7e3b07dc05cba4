// The converter's run inside the test process: its exit statuses and what it
// tells on the streams it is given.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "RunProgram.h"
#include "cli/Converter.h"
#include "common/Messages.h"
#include "engine/Conversion.h"
#include "tests/support/BitmapWriter.h"
#include "tests/support/TableText.h"

namespace corvalen {
namespace {

using ::testing::IsEmpty;

// Holds what one call of cli::runConverter gave back: its return status and all the text it wrote
// to each of the two streams it was handed.
struct ConverterRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

ConverterRun runConverter(std::vector<std::string> arguments)
{
    // The program name goes first as argv[0], so argc counts it too: five arguments make argc 6.
    arguments.insert(arguments.begin(), "corvalen-convert");
    std::vector<char*> argv;
    // The pointers point into the strings of this local vector; the insert has to come first,
    // because growing the vector afterwards could move those strings.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // A null pointer ends argv as it does for main; argc does not count it.
    argv.push_back(nullptr);
    std::ostringstream out;
    std::ostringstream err;
    // String streams stand in for the process's streams, so the test can read all the converter
    // printed without a child process.
    const int status = cli::runConverter(static_cast<int>(arguments.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

class InProcessConverter : public ::testing::Test {
protected:
    // Every test starts from a fresh scratch folder that holds cat.bmp written from the fixture's
    // picture.
    void SetUp() override { test::writeBitmapFile(folder / "cat.bmp", picture); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // Seed 1 gives 37 x 21 pixels over six drawn colours; the report test expects exactly these
    // figures.
    const Raster picture = test::patternedRaster(37, 21, 1);
    test::ScratchFolder folder;
};

TEST_F(InProcessConverter, ConvertsAndSaysNothing)
{
    const ConverterRun run = runConverter({"--layout", "exact", "-o", path("cat.html"), path("cat.bmp")});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_THAT(run.err, IsEmpty());
    // The file has to match, byte for byte, the table that the test support builds from the same
    // raster in the exact layout.
    EXPECT_EQ(test::readFile(folder / "cat.html"), test::tableText(picture, TableOptions(TableLayout::exact)));
}

TEST_F(InProcessConverter, ReportsOnTheErrorStream)
{
    const ConverterRun run = runConverter({"--layout", "classic", "--report", "-o", path("cat.html"), path("cat.bmp")});
    EXPECT_EQ(run.exitStatus, 0);
    const std::string html = test::readFile(folder / "cat.html");
    // The byte count is the written file's size, grouped the way the converter groups numbers, so
    // the expected line follows the output.
    EXPECT_EQ(run.err, "corvalen-convert: " + path("cat.bmp") + ": classic, 37 x 21, 6 colours, 71 cells, " +
                           messages::groupedNumber(html.size()) + " bytes\n");
}

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string firstLine;
};

TEST_F(InProcessConverter, BadUsageEndsWithStatusTwoBeforeAnyPicture)
{
    // Each case fails while the arguments are checked: a message, then a line pointing at --help.
    const std::vector<UsageCase> cases{
        {"unknown layout", {"--layout", "round", "cat.bmp"},
         "corvalen-convert: --layout: unknown layout 'round'; the layouts are classic, exact, compact and email"},
        {"scale past the most", {"--scale", "17", "cat.bmp"},
         "corvalen-convert: --scale takes a whole number from 1 to 16, not '17'"},
        {"scale on the classic table", {"--layout", "classic", "--scale", "2", "cat.bmp"},
         "corvalen-convert: --scale needs the exact, compact or email layout: browsers do not draw the classic table "
         "exactly"},
    };
    for (const UsageCase& c : cases) {
        const ConverterRun run = runConverter(c.arguments);
        EXPECT_EQ(run.exitStatus, 2) << c.name;
        EXPECT_THAT(run.out, IsEmpty()) << c.name;
        EXPECT_EQ(run.err, c.firstLine + "\nTry 'corvalen-convert --help' for more information.\n") << c.name;
    }
    // The folder still holds only cat.bmp, so none of the runs wrote an output file there.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"cat.bmp"});
}

TEST_F(InProcessConverter, HelpGoesToTheOutputStream)
{
    const ConverterRun run = runConverter({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    // Only checks that the help text names --layout.
    EXPECT_THAT(run.out, ::testing::HasSubstr("--layout"));
    EXPECT_THAT(run.err, IsEmpty());
}

// One picture failing fails the run; the others are still converted.
TEST_F(InProcessConverter, AFailureEndsWithStatusOneAndTheExactMessage)
{
    // Begins like a bitmap but holds nothing else, so decoding it fails.
    test::writeFile(folder / "broken.bmp", "BM but nothing a bitmap needs");
    // -d puts each output in out under the picture's name with .html; with no layout given the
    // expected table is compact.
    const ConverterRun run = runConverter({"-d", path("out"), path("broken.bmp"), path("missing.gif"), path("cat.bmp")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_THAT(run.out, IsEmpty());
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);)
        lines.push_back(line);
    // The two failure lines may come in either order.
    EXPECT_THAT(lines, ::testing::UnorderedElementsAre(
                           "corvalen-convert: " + path("broken.bmp") + ": Bitmap image is not valid",
                           "corvalen-convert: " + path("missing.gif") + ": Cannot open file " + path("missing.gif")));
    // cat.bmp is still converted after the other two pictures fail.
    EXPECT_EQ(test::readFile(folder / "out" / "cat.html"), test::tableText(picture, TableOptions(TableLayout::compact)));
}

} // namespace
} // namespace corvalen
