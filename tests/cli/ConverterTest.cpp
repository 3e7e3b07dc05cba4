// corvalen-convert end to end: the built program on picture files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "PictureFiles.h"
#include "RunProgram.h"
#include "engine/Conversion.h"
#include "input/PictureExtension.h"
#include "input/PictureLoader.h"
#include "convert/HtmlName.h"
#include "tests/support/BitmapWriter.h"
#include "tests/support/PngWriter.h"
#include "tests/support/TableText.h"
#include "tests/support/TestData.h"

namespace corvalen {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ProgramResult;
using test::ScratchFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const std::string notAPicture = "not a picture this program reads (.bmp, .ico, .jpg, .jpeg, .jpe, .gif, .png)";

ProgramResult convertIn(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                        test::RunLimits limits = {})
{
    return test::runProgram(CORVALEN_CONVERT, arguments, folder.path(), limits);
}

// The engine's joined text for the picture with these options.
std::string engineText(const fs::path& picture, const TableOptions& options)
{
    Raster raster;
    const bool loaded = loadPicture(raster, picture.string(), pictureExtension(picture.string()));
    EXPECT_TRUE(loaded) << picture;
    return test::tableText(raster, options);
}

// What the converter writes unless --layout says otherwise.
constexpr TableLayout converterDefault = TableLayout::compact;

// What the window would save for the picture in the layout.
std::string engineText(const fs::path& picture, TableLayout layout)
{
    return engineText(picture, TableOptions(layout));
}

class Converter : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::writeBitmapFile(folder / "cat.bmp", test::patternedRaster(37, 21, 1));
        test::writeGifFile(folder / "dog.gif", test::patternedRaster(29, 40, 2));
    }

    ScratchFolder folder;
};

TEST_F(Converter, WritesTheHtmlBesideThePictureUnderItsName)
{
    fs::rename(folder / "cat.bmp", folder / "My.Cat.BMP");
    const ProgramResult run = convertIn(folder, {"My.Cat.BMP", "dog.gif"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_THAT(run.err, IsEmpty());
    EXPECT_THAT(folder.names(), ElementsAre("My.Cat.BMP", "My.Cat.html", "dog.gif", "dog.html"));
    EXPECT_EQ(test::readFile(folder / "My.Cat.html"), engineText(folder / "My.Cat.BMP", converterDefault));
    EXPECT_EQ(test::readFile(folder / "dog.html"), engineText(folder / "dog.gif", converterDefault));
}

TEST_F(Converter, PngIsCompositedOnWhite)
{
    test::PngPicture png;  // RGBA: opaque red, transparent blue; black at half, opaque green
    png.width = 2;
    png.height = 2;
    png.colourType = 6;
    png.rows = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 128, 0, 255, 0, 255};
    test::saveFile((folder / "Logo.PNG").string(), test::writePng(png));
    Raster onWhite(2, 2);
    onWhite.setPixel(0, 0, rgb(255, 0, 0));
    onWhite.setPixel(1, 0, rgb(255, 255, 255));
    onWhite.setPixel(0, 1, rgb(127, 127, 127));
    onWhite.setPixel(1, 1, rgb(0, 255, 0));
    const ProgramResult run = convertIn(folder, {"--layout", "classic", "Logo.PNG"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(test::readFile(folder / "Logo.html"), test::tableText(onWhite));
}

// RGBA: opaque red, transparent blue; black at half, opaque green.
void saveHalfTransparentPng(const fs::path& path)
{
    test::PngPicture png;
    png.width = 2;
    png.height = 2;
    png.colourType = 6;
    png.rows = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 128, 0, 255, 0, 255};
    test::saveFile(path.string(), test::writePng(png));
}

TEST_F(Converter, TransparencyShowsThePageInTheOtherLayouts)
{
    saveHalfTransparentPng(folder / "logo.png");
    const std::pair<const char*, TableLayout> layouts[] = {
        {"exact", TableLayout::exact}, {"compact", TableLayout::compact}, {"email", TableLayout::email}};
    for (const auto& [name, layout] : layouts) {
        const ProgramResult run = convertIn(folder, {"--layout", name, "-o", "-", "logo.png"});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, engineText(folder / "logo.png", layout)) << name;
    }
    // The transparent pixel's cell names no colour in the exact layout.
    const ProgramResult exact = convertIn(folder, {"--layout", "exact", "-o", "-", "logo.png"});
    EXPECT_THAT(exact.out, HasSubstr("<tr><td bgcolor=\"#FF0000\"></td><td></td></tr>"));
}

// The colours --report counts are those of the table written: the classic
// table draws the transparent pixel white, the exact one lets the page show.
TEST_F(Converter, ReportCountsTheColoursOfTheTableWritten)
{
    saveHalfTransparentPng(folder / "logo.png");
    for (const char* layout : {"classic", "exact"}) {
        const ProgramResult run = convertIn(folder, {"--layout", layout, "--report", "-o", "-", "logo.png"});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        std::set<std::string> written;
        const std::regex colour("bgcolor=\"(#[0-9A-F]{6})\"");
        for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), colour); it != std::sregex_iterator(); ++it)
            written.insert((*it)[1]);
        EXPECT_THAT(run.err, HasSubstr(", 2 x 2, " + std::to_string(written.size()) + " colours, ")) << layout;
    }
}

// The rows a cut file never gave are white in every layout, never a cell
// the page shows through; the converter says how much it kept.
TEST_F(Converter, PngCutShortIsWhiteWhereItEndsAndSaidSo)
{
    const Bytes whole = test::writePng(test::noisyPng(64, 256, 2, 8, false));
    test::saveFile((folder / "cut.png").string(),
                   Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
    for (const auto& [name, layout] :
         {std::pair{"classic", TableLayout::classic}, std::pair{"exact", TableLayout::exact},
          std::pair{"compact", TableLayout::compact}, std::pair{"email", TableLayout::email}}) {
        const ProgramResult run =
            convertIn(folder, {"--layout", name, "--max-bytes", "100000000", "-o", "-", "cut.png"});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_TRUE(std::regex_match(run.err,
                                     std::regex("corvalen-convert: cut\\.png: cut short: [0-9]+ of 256 rows came "
                                                "whole, the missing pixels are drawn white\n")))
            << run.err;
        EXPECT_TRUE(run.out == engineText(folder / "cut.png", layout)) << name;
        EXPECT_EQ(run.out.find("<td></td>"), std::string::npos) << name;
    }
    const ProgramResult exact = convertIn(folder, {"--layout", "exact", "-o", "-", "cut.png"});
    EXPECT_NE(exact.out.find(" colspan=\"64\" bgcolor=\"#FFFFFF\"></td></tr>"), std::string::npos);
}

// Every accepted form of one colour gives the same table: the picture
// flattened onto it, nothing transparent, in every layout.
TEST_F(Converter, BackgroundFlattensEveryPixelOntoItsColour)
{
    saveHalfTransparentPng(folder / "logo.png");
    Raster onBlue(2, 2);
    onBlue.setPixel(0, 0, rgb(255, 0, 0));
    onBlue.setPixel(1, 0, rgb(0, 0, 255));
    onBlue.setPixel(0, 1, rgb(0, 0, 127));
    onBlue.setPixel(1, 1, rgb(0, 255, 0));
    for (const TableLayout layout : {TableLayout::classic, TableLayout::exact, TableLayout::compact, TableLayout::email}) {
        const std::string expected = test::tableText(onBlue, TableOptions(layout));
        const char* layoutName[] = {"classic", "exact", "compact", "email"};
        for (const char* colour : {"#0000FF", "#0000ff", "0000FF", "#00f", "00F"}) {
            const ProgramResult run = convertIn(
                folder, {"--background", colour, "--layout", layoutName[static_cast<int>(layout)], "-o", "-", "logo.png"});
            EXPECT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_EQ(run.out, expected) << colour << " " << layoutName[static_cast<int>(layout)];
        }
    }
}

TEST_F(Converter, PictureInAnotherFolderGetsItsHtmlThere)
{
    fs::create_directory(folder / "pics");
    fs::rename(folder / "dog.gif", folder / "pics" / "dog.gif");
    const ProgramResult run = convertIn(folder, {(folder / "pics" / "dog.gif").string()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder / "pics" / "dog.html"));
    EXPECT_FALSE(fs::exists(folder / "dog.html"));
}

TEST_F(Converter, DashOWritesToStandardOutputOnly)
{
    const ProgramResult run = convertIn(folder, {"-o", "-", "cat.bmp"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, engineText(folder / "cat.bmp", converterDefault));
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif"));
}

TEST_F(Converter, DashOWritesTheNamedFile)
{
    const ProgramResult run = convertIn(folder, {"--output", "picture.txt", "dog.gif"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif", "picture.txt"));
    EXPECT_EQ(test::readFile(folder / "picture.txt"), engineText(folder / "dog.gif", converterDefault));
}

TEST_F(Converter, DashDWritesIntoTheFolder)
{
    fs::create_directory(folder / "out");
    const ProgramResult run = convertIn(folder, {"-d", "out", "cat.bmp", (folder / "dog.gif").string()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif", "out"));
    EXPECT_EQ(test::readFile(folder / "out" / "cat.html"), engineText(folder / "cat.bmp", converterDefault));
    EXPECT_EQ(test::readFile(folder / "out" / "dog.html"), engineText(folder / "dog.gif", converterDefault));
}

TEST_F(Converter, DashDMakesAMissingFolderWithItsParents)
{
    const ProgramResult run = convertIn(folder, {"-d", "html/by/kind", "cat.bmp", "dog.gif"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(test::readFile(folder / "html/by/kind/cat.html"), engineText(folder / "cat.bmp", converterDefault));
    EXPECT_EQ(test::readFile(folder / "html/by/kind/dog.html"), engineText(folder / "dog.gif", converterDefault));
}

TEST_F(Converter, DashDThatCannotBeMadeIsReportedOnce)
{
    test::writeFile(folder / "taken", "a file");
    const ProgramResult run = convertIn(folder, {"-d", "taken/html", "cat.bmp", "dog.gif"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(std::regex_match(run.err, std::regex("corvalen-convert: taken/html: cannot create this folder \\(.+\\)\n")))
        << run.err;
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif", "taken"));
}

TEST_F(Converter, OneFailingPictureStopsNoOther)
{
    test::writeFile(folder / "broken.bmp", "BM this is no bitmap");
    test::writeFile(folder / "notes.txt", "text");
    for (int i = 0; i < 6; ++i)
        test::writeBitmapFile(folder / ("more" + std::to_string(i) + ".bmp"), test::patternedRaster(20, 9, 10 + i));
    const ProgramResult run = convertIn(folder, {"-j", "3", "cat.bmp", "broken.bmp", "missing.gif", "notes.txt", "dog.gif",
                                                 "more0.bmp", "more1.bmp", "more2.bmp", "more3.bmp", "more4.bmp", "more5.bmp"});
    EXPECT_EQ(run.exitStatus, 1);
    for (const char* good : {"cat", "dog", "more0", "more1", "more2", "more3", "more4", "more5"})
        EXPECT_TRUE(fs::exists(folder / (std::string(good) + ".html"))) << good;
    EXPECT_FALSE(fs::exists(folder / "broken.html"));
    EXPECT_FALSE(fs::exists(folder / "missing.html"));
    EXPECT_FALSE(fs::exists(folder / "notes.html"));
    EXPECT_EQ(test::readFile(folder / "more3.html"), engineText(folder / "more3.bmp", converterDefault));

    // One whole line per failure, in whatever order the workers finished.
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_THAT(lines[0], StartsWith("corvalen-convert: broken.bmp: "));
    EXPECT_EQ(lines[1], "corvalen-convert: missing.gif: Cannot open file missing.gif");
    EXPECT_EQ(lines[2], "corvalen-convert: notes.txt: " + notAPicture);
}

// cat.bmp and cat.gif both give cat.html: as in a loop over the pictures, the
// last one named wins, however long the first takes.
TEST_F(Converter, PicturesWithTheSameHtmlNameAreWrittenInTheOrderGiven)
{
    test::writeBitmapFile(folder / "cat.bmp", test::patternedRaster(700, 500, 6, 200));
    test::writeGifFile(folder / "cat.gif", test::patternedRaster(5, 5, 7));
    const ProgramResult run = convertIn(folder, {"-j", "2", "cat.bmp", "cat.gif"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(test::readFile(folder / "cat.html"), engineText(folder / "cat.gif", converterDefault));
}

struct MessageCase {
    const char* name;
    std::string picture;
    std::string message;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class FailureMessage : public Converter, public ::testing::WithParamInterface<MessageCase> {};

// The system's message as it stands: no full stop added, nothing written.
TEST_P(FailureMessage, IsTheSystemMessageAfterThePath)
{
    const ProgramResult run = convertIn(folder, {GetParam().picture});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "corvalen-convert: " + GetParam().picture + ": " + GetParam().message + "\n");
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif"));
}

INSTANTIATE_TEST_SUITE_P(Converter, FailureMessage, ::testing::Values(
    MessageCase{"OtherExtension", "cat.tif", notAPicture},
    MessageCase{"NoExtension", "README", notAPicture},
    MessageCase{"DotInFolderOnly", "some.dir/cat", notAPicture},
    MessageCase{"Missing", "missing.jpg", "Cannot open file missing.jpg"},
    MessageCase{"Folder", "cat.bmp/", notAPicture}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* says;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class BadUsage : public Converter, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(BadUsage, ExitsWithTwoAndConvertsNothing)
{
    const ProgramResult run = convertIn(folder, GetParam().arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_THAT(run.err, StartsWith("corvalen-convert: "));
    EXPECT_THAT(run.err, HasSubstr(GetParam().says));
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif"));
}

INSTANTIATE_TEST_SUITE_P(Converter, BadUsage, ::testing::Values(
    UsageCase{"NoPicture", {}, "PICTURE"},
    UsageCase{"OutputFileForSeveral", {"-o", "both.html", "cat.bmp", "dog.gif"}, "-o FILE takes one picture"},
    UsageCase{"StandardOutputForSeveral", {"-o", "-", "cat.bmp", "dog.gif"}, "-o FILE takes one picture"},
    UsageCase{"OutputAndFolder", {"-o", "x.html", "-d", ".", "cat.bmp"}, "excludes"},
    UsageCase{"EmptyOutputName", {"-o", "", "cat.bmp"}, "-o FILE needs a name"},
    UsageCase{"EmptyFolderName", {"-d", "", "cat.bmp"}, "-d DIR needs a name"},
    // With "=" and nothing after it, the next argument is not the value.
    UsageCase{"EmptyOutputAfterEquals", {"--layout", "exact", "--output=", "cat.bmp", "dog.gif"}, "-o FILE needs a name"},
    UsageCase{"EmptyFolderAfterEquals", {"--directory=", "cat.bmp"}, "-d DIR needs a name"},
    UsageCase{"EmptyAltAfterEquals", {"--alt=", "--report", "cat.bmp"}, "--alt TEXT needs a text"},
    UsageCase{"EmptyLayoutAfterEquals", {"--layout=", "compact", "cat.bmp"}, "--layout= needs a value after the '='"},
    UsageCase{"NoWorkers", {"-j", "0", "cat.bmp"}, "--jobs"},
    UsageCase{"WorkersNotANumber", {"-j", "many", "cat.bmp"}, "many"},
    UsageCase{"UnknownOption", {"--fast", "cat.bmp"}, "--fast"},
    UsageCase{"UnknownLayout", {"--layout", "tiny", "cat.bmp"},
              "unknown layout 'tiny'; the layouts are classic, exact, compact and email"},
    UsageCase{"LayoutTwice", {"--layout", "exact", "--exact-columns", "cat.bmp"}, "excludes"},
    UsageCase{"ScaleZero", {"--layout", "compact", "--scale", "0", "cat.bmp"}, "--scale takes a whole number from 1 to 16, not '0'"},
    UsageCase{"ScaleAboveSixteen", {"--layout", "compact", "--scale", "17", "cat.bmp"}, "--scale takes a whole number from 1 to 16, not '17'"},
    UsageCase{"ScaleNotANumber", {"--layout", "compact", "--scale", "x", "cat.bmp"}, "--scale takes a whole number from 1 to 16, not 'x'"},
    UsageCase{"ScaleWithSign", {"--layout", "compact", "--scale", "+2", "cat.bmp"}, "not '+2'"},
    UsageCase{"ScaleWithoutNumber", {"cat.bmp", "--layout", "compact", "--scale"}, "--scale"},
    UsageCase{"ScaleOfTheNamedClassicTable", {"--layout", "classic", "--scale", "16", "cat.bmp"}, "--scale needs the exact, compact or email layout"},
    UsageCase{"EmptyAlt", {"--alt", "", "cat.bmp"}, "--alt TEXT needs a text"},
    UsageCase{"BlankAlt", {"--alt", " \t ", "cat.bmp"}, "--alt TEXT needs a text"},
    UsageCase{"AltWithoutText", {"cat.bmp", "--alt"}, "--alt"},
    UsageCase{"AltNotUtf8", {"--alt", "caf\xE9", "cat.bmp"}, "--alt TEXT is not UTF-8 text"},
    UsageCase{"BackgroundByName", {"--background", "white", "cat.bmp"},
              "--background takes a colour as #RRGGBB or #RGB, not 'white'"},
    UsageCase{"BackgroundNotHex", {"--background", "#12345G", "cat.bmp"}, "not '#12345G'"},
    UsageCase{"BackgroundFiveDigits", {"--background", "#12345", "cat.bmp"}, "not '#12345'"},
    UsageCase{"BackgroundWithAlpha", {"--background", "#11223344", "cat.bmp"}, "not '#11223344'"},
    UsageCase{"BackgroundOnlyHash", {"--background", "#", "cat.bmp"}, "not '#'"},
    UsageCase{"BackgroundEmpty", {"--background", "", "cat.bmp"}, "not ''"},
    UsageCase{"BackgroundMissing", {"cat.bmp", "--background"}, "--background"}),
    [](const auto& info) { return std::string(info.param.name); });

// "-" is a picture read from standard input, its kind told by its first
// bytes; its HTML goes to standard output unless -o names a file, and -o
// never names the file the shell redirected it from.
TEST_F(Converter, StandardInputIsAPictureNamedDash)
{
    struct Case {
        const char* name;
        std::string command; // after the converter's path, for sh -c
        int exitStatus;
        std::string out;
        std::string err;
    };
    const std::string cat = engineText(folder / "cat.bmp", converterDefault);
    const std::string usage = "\nTry 'corvalen-convert --help' for more information.\n";
    const Case cases[] = {
        {"to standard output", "- < cat.bmp", 0, cat, ""},
        {"a GIF by its first bytes", "--layout email --max-bytes 100000000 - < dog.gif", 0,
         engineText(folder / "dog.gif", TableLayout::email), ""},
        {"into a named file", "-o from-input.html - < cat.bmp", 0, "", ""},
        {"over the picture it came from", "-o cat.bmp - < cat.bmp", 1, "",
         "corvalen-convert: -: the output cat.bmp is this picture itself; nothing written\n"},
        {"not a picture", "- < /dev/null", 1, "",
         "corvalen-convert: -: not a picture this program reads (.bmp, .ico, .jpg, .jpeg, .jpe, .gif, .png)\n"},
        {"read twice", "- - < cat.bmp", 2, "", "corvalen-convert: standard input (-) can be read once" + usage},
        {"into a folder", "-d out - < cat.bmp", 2, "",
         "corvalen-convert: standard input (-) has no name to write under in -d DIR; use -o FILE, or neither for "
         "standard output" + usage},
    };
    for (const Case& c : cases) {
        const ProgramResult run =
            test::runProgram("/bin/sh", {"-c", std::string("exec '") + CORVALEN_CONVERT + "' " + c.command}, folder.path());
        EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
    EXPECT_EQ(test::readFile(folder / "from-input.html"), cat);
    EXPECT_EQ(test::readFile(folder / "cat.bmp").substr(0, 2), "BM");
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif", "from-input.html"));
}

TEST_F(Converter, HelpAndVersionExitWithZero)
{
    const ProgramResult help = convertIn(folder, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_THAT(help.out, HasSubstr("Usage: corvalen-convert"));
    EXPECT_THAT(help.out, HasSubstr("--exact-columns"));
    EXPECT_THAT(help.out, HasSubstr("--layout"));
    EXPECT_THAT(help.out, HasSubstr("--scale N"));
    EXPECT_THAT(help.out, HasSubstr("--alt TEXT"));
    EXPECT_THAT(help.out, HasSubstr("--no-dark-guard"));
    const ProgramResult version = convertIn(folder, {"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "corvalen-convert (Corvalen) " CORVALEN_VERSION "\n");
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif"));
}

TEST_F(Converter, TimePrintsEachConversionsMilliseconds)
{
    const ProgramResult run = convertIn(folder, {"--time", "-j", "1", "cat.bmp", "dog.gif"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(std::regex_match(run.err, std::regex("corvalen-convert: cat\\.bmp: [0-9]+ ms\n"
                                                     "corvalen-convert: dog\\.gif: [0-9]+ ms\n")))
        << run.err;
}

TEST_F(Converter, EachLayoutIsTheEnginesAndExactColumnsMeansExact)
{
    const std::pair<std::vector<std::string>, TableLayout> cases[] = {
        {{"--layout", "classic"}, TableLayout::classic}, {{"--layout", "exact"}, TableLayout::exact},
        {{"--exact-columns"}, TableLayout::exact},       {{"--layout", "compact"}, TableLayout::compact},
        {{"--layout", "email"}, TableLayout::email},
    };
    std::set<std::string> texts;
    for (const auto& [options, layout] : cases) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"-o", "-", "cat.bmp"});
        const ProgramResult run = convertIn(folder, arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, engineText(folder / "cat.bmp", layout)) << options.back();
        texts.insert(run.out);
    }
    EXPECT_EQ(texts.size(), 4u);
    const ProgramResult byDefault = convertIn(folder, {"-o", "-", "cat.bmp"});
    EXPECT_EQ(byDefault.out, engineText(folder / "cat.bmp", TableLayout::compact));
}

// --scale, --alt and --no-dark-guard reach the engine as they are; scale 1
// is the picture's own size.
TEST_F(Converter, ScaleAltAndDarkGuardAreTheEngines)
{
    struct Case {
        std::vector<std::string> arguments;
        TableLayout layout;
        int scale;
        std::string alt;
        bool darkGuard = true;
    };
    const Case cases[] = {
        {{"--layout", "classic", "--scale", "1"}, TableLayout::classic, 1, ""},
        {{"--scale", "2"}, converterDefault, 2, ""},
        {{"--layout", "exact", "--scale", "2"}, TableLayout::exact, 2, ""},
        {{"--layout", "compact", "--scale", "16"}, TableLayout::compact, 16, ""},
        {{"--layout", "email", "--scale", "3", "--max-bytes", "100000000"}, TableLayout::email, 3, ""},
        {{"--layout", "classic", "--alt", "A cat & \"friend\""}, TableLayout::classic, 1, "A cat & \"friend\""},
        {{"--alt", "A cat"}, converterDefault, 1, "A cat"},
        {{"--layout", "email", "--scale", "5", "--alt", "Kater \xE2\x80\x94 \xD0\x9A\xD0\xBE\xD1\x82", "--max-bytes", "100000000"},
         TableLayout::email, 5, "Kater \xE2\x80\x94 \xD0\x9A\xD0\xBE\xD1\x82"},
        {{"--no-dark-guard"}, converterDefault, 1, "", false},
        {{"--layout", "exact", "--no-dark-guard"}, TableLayout::exact, 1, "", false},
        {{"--layout", "email", "--scale", "2", "--no-dark-guard"}, TableLayout::email, 2, "", false},
        {{"--layout", "classic", "--no-dark-guard"}, TableLayout::classic, 1, "", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"-o", "-", "cat.bmp"});
        const ProgramResult run = convertIn(folder, arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, engineText(folder / "cat.bmp",
                                      TableOptions::checked(c.layout, c.scale, c.alt).withDarkGuard(c.darkGuard)))
            << c.arguments.back();
        EXPECT_EQ(run.out.find("color-scheme") != std::string::npos, c.darkGuard && c.layout != TableLayout::classic)
            << c.arguments.back();
    }
}

// A conversion that fails leaves the HTML that was there as it was, and no
// temporary file beside it.
struct SurvivalCase {
    std::string name;
    // Writes the pictures and the HTML files that must survive.
    std::function<void(const ScratchFolder&)> prepare;
    std::vector<std::vector<std::string>> runs; // each must fail
    test::RunLimits limits;
    std::string err; // what each run says, where given
    std::vector<std::pair<std::string, std::string>> kept; // HTML files and their text
    std::vector<std::string> names;                        // the folder afterwards
};

void PrintTo(const SurvivalCase& c, std::ostream* os) { *os << c.name; }

class ExistingHtml : public Converter, public ::testing::WithParamInterface<SurvivalCase> {};

TEST_P(ExistingHtml, SurvivesAFailedConversion)
{
    const SurvivalCase& c = GetParam();
    c.prepare(folder);
    for (const std::vector<std::string>& arguments : c.runs) {
        const ProgramResult run = convertIn(folder, arguments, c.limits);
        EXPECT_EQ(run.exitStatus, 1) << arguments.back();
        if (!c.err.empty()) {
            EXPECT_EQ(run.err, c.err) << arguments.back();
        }
        EXPECT_EQ(run.out, "") << arguments.back();
    }
    for (const auto& [name, text] : c.kept)
        EXPECT_EQ(test::readFile(folder / name), text) << name;
    EXPECT_EQ(folder.names(), c.names);
}

// A JPEG whose every row decodes but whose closing part is broken (a
// quantisation table numbered 7 after the scan): the table is written while
// the picture is decoded, and must still fail before the old file is
// replaced, and put nothing on standard output.
void writeJpegBrokenAfterItsLastRow(const fs::path& path)
{
    std::string file = test::readFile(test::dataPath("jpeg/libjpeg-turbo/testorig.jpg"));
    ASSERT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
    file.insert(file.size() - 2, std::string("\xFF\xDB\x00\x43\x07", 5) + std::string(64, '\0'));
    test::writeFile(path, file);
}

INSTANTIATE_TEST_SUITE_P(Converter, ExistingHtml, ::testing::Values(
    SurvivalCase{"FailedPicture",
                 [](const ScratchFolder& folder) {
                     test::writeFile(folder / "cat.bmp", "BM\x36\0\0\0 truncated");
                     test::writeFile(folder / "cat.html", "keep me");
                     test::writeFile(folder / "kept.html", "keep me too");
                 },
                 {{"cat.bmp"}, {"-o", "kept.html", "missing.bmp"}},
                 {},
                 "",
                 {{"cat.html", "keep me"}, {"kept.html", "keep me too"}},
                 {"cat.bmp", "cat.html", "dog.gif", "kept.html"}},
    // The disk fills up half way through the text.
    SurvivalCase{"WriteThatFailsHalfWay",
                 [](const ScratchFolder& folder) {
                     test::writeBitmapFile(folder / "big.bmp", test::patternedRaster(400, 300, 3, 200));
                     test::writeFile(folder / "big.html", "keep me");
                 },
                 {{"big.bmp"}},
                 {.fileSize = 64 * 1024},
                 "corvalen-convert: big.bmp: Stream write error\n",
                 {{"big.html", "keep me"}},
                 {"big.bmp", "big.html", "cat.bmp", "dog.gif"}},
    SurvivalCase{"JpegThatFailsAfterItsLastRow",
                 [](const ScratchFolder& folder) {
                     writeJpegBrokenAfterItsLastRow(folder / "broken.jpg");
                     test::writeFile(folder / "broken.html", "keep me");
                 },
                 {{"broken.jpg"}, {"-o", "-", "broken.jpg"}},
                 {},
                 "corvalen-convert: broken.jpg: JPEG error #31\n",
                 {{"broken.html", "keep me"}},
                 {"broken.html", "broken.jpg", "cat.bmp", "dog.gif"}}),
    [](const auto& info) { return info.param.name; });

// One red pixel and a gap of 255 black ones, over and over, in both rows of a
// run-length bitmap 2^25 pixels wide: 256 MB of raster from a 1.5 MB file,
// and 12 MB of text in one row line. The memory needed must stay the raster
// and a bounded buffer, whatever the row's width.
TEST_F(Converter, VeryWideRowsConvertWithinTheRasterAndABoundedBuffer)
{
    if (CORVALEN_SANITIZED)
        GTEST_SKIP() << "sanitizers reserve more address space than the cap";
    constexpr int width = 1 << 25;
    test::Dib dib;
    dib.width = width;
    dib.height = 2;
    dib.bitCount = 8;
    dib.compression = 1;
    dib.table = {rgb(0, 0, 0), rgb(255, 0, 0)};
    const Bytes dottedRow = [] {
        const Bytes dot = {1, 1, 0, 2, 255, 0};  // a run of one pixel of colour 1, then a move right by 255
        Bytes row;
        for (int x = 0; x < width; x += 256)
            row.insert(row.end(), dot.begin(), dot.end());
        row.insert(row.end(), {0, 0});  // end of line
        return row;
    }();
    for (int y = 0; y < 2; ++y)
        dib.pixels.insert(dib.pixels.end(), dottedRow.begin(), dottedRow.end());
    dib.pixels.insert(dib.pixels.end(), {0, 1});  // end of bitmap
    test::saveFile((folder / "wide.bmp").string(), test::writeBitmap(dib));

    constexpr unsigned long long raster = 4ull * width * 2;
    const ProgramResult run =
        convertIn(folder, {"--layout", "classic", "wide.bmp"}, {.addressSpace = raster + (192ull << 20)});
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    std::string dots;
    for (int x = 0; x < width; x += 256)
        dots += R"(<td rowspan="2" bgcolor="#FF0000"></td><td rowspan="2" colspan="255" bgcolor="#000000"></td>)";
    EXPECT_EQ(test::readFile(folder / "wide.html"),
              R"(<table width="33554432" height="2" border="0" cellspacing="0" cellpadding="0">)"
              "\r\n<tr>" + dots + "</tr>\r\n<tr></tr>\r\n</table>\r\n");
}

TEST_F(Converter, UnwritableTargetIsReportedWithItsPath)
{
    const ProgramResult run = convertIn(folder, {"-o", "no/such/folder/x.html", "cat.bmp"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "corvalen-convert: cat.bmp: Cannot create file no/such/folder/x.html\n");
}

struct KindCase {
    const char* name;
    std::string fileName;
    std::function<void(const fs::path&)> place;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

KindCase fromCorpus(const char* name, const std::string& relative)
{
    return {name, fs::path(relative).filename().string(), [relative](const fs::path& to) { fs::copy_file(test::dataPath(relative), to); }};
}

class EveryKind : public ::testing::TestWithParam<KindCase> {};

// The streamed file is byte for byte what the window saves.
TEST_P(EveryKind, StreamedOutputIsTheEnginesText)
{
    ScratchFolder folder;
    const fs::path picture = folder / GetParam().fileName;
    GetParam().place(picture);
    const ProgramResult run = convertIn(folder, {"--layout", "classic", GetParam().fileName});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(test::readFile(convert::htmlPathFor(picture.string())), engineText(picture, TableLayout::classic));
}

INSTANTIATE_TEST_SUITE_P(Converter, EveryKind, ::testing::Values(
    KindCase{"Bitmap24", "noise.bmp",
             [](const fs::path& to) { test::writeBitmapFile(to, test::patternedRaster(123, 77, 4, 40)); }},
    fromCorpus("BitmapPalette", "bmp/g/pal8.bmp"),
    fromCorpus("BitmapRle", "bmp/g/pal4rle.bmp"),
    fromCorpus("Icon", "ico/wuffs/hippopotamus.regular.ico"),
    fromCorpus("Jpeg", "jpeg/libjpeg-turbo/testorig.jpg"),
    fromCorpus("JpegProgressive", "jpeg/libjpeg-turbo/testimgp.jpg"),
    fromCorpus("JpegGrey", "jpeg/libjpeg-turbo/testimggray.jpg"),
    KindCase{"Gif", "noise.gif", [](const fs::path& to) { test::writeGifFile(to, test::patternedRaster(90, 66, 5, 100)); }},
    fromCorpus("GifInterlaced", "gif/wuffs/hippopotamus.interlaced.gif")),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvalen

namespace corvalen {
namespace {

struct SameFileCase {
    const char* name;
    std::function<void(const ScratchFolder&)> prepare;
    std::vector<std::string> arguments;
    std::string shownTarget;
};

void PrintTo(const SameFileCase& c, std::ostream* os) { *os << c.name; }

class OutputOverPicture : public Converter, public ::testing::WithParamInterface<SameFileCase> {};

// Whatever the names, one file cannot be both: the picture stays as it was.
TEST_P(OutputOverPicture, IsRefusedAndThePictureKept)
{
    GetParam().prepare(folder);
    const std::string picture = test::readFile(folder / "cat.bmp");
    const ProgramResult run = convertIn(folder, GetParam().arguments);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "corvalen-convert: " + GetParam().arguments.back() + ": the output " + GetParam().shownTarget +
                           " is this picture itself; nothing written\n");
    EXPECT_EQ(test::readFile(folder / "cat.bmp"), picture);
}

INSTANTIATE_TEST_SUITE_P(Converter, OutputOverPicture, ::testing::Values(
    SameFileCase{"SameName", [](const ScratchFolder&) {}, {"-o", "cat.bmp", "cat.bmp"}, "cat.bmp"},
    SameFileCase{"OtherSpelling", [](const ScratchFolder&) {}, {"-o", "./cat.bmp", "cat.bmp"}, "./cat.bmp"},
    SameFileCase{"HardLinkAsHtmlName",
                 [](const ScratchFolder& f) { fs::create_hard_link(f / "cat.bmp", f / "cat.html"); }, {"cat.bmp"},
                 "cat.html"},
    SameFileCase{"SymlinkAsHtmlName", [](const ScratchFolder& f) { fs::create_symlink("cat.bmp", f / "cat.html"); },
                 {"cat.bmp"}, "cat.html"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nor is another picture on the command line written over, whichever job
// comes first.
TEST_F(Converter, OutputOverAnotherPictureNamedIsRefused)
{
    fs::create_symlink("dog.gif", folder / "cat.html");
    const std::string dog = test::readFile(folder / "dog.gif");
    const ProgramResult run = convertIn(folder, {"-j", "1", "cat.bmp", "dog.gif"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "corvalen-convert: cat.bmp: the output cat.html is the picture dog.gif, also to be converted; "
              "nothing written\n");
    EXPECT_EQ(test::readFile(folder / "dog.gif"), dog);
    EXPECT_EQ(test::readFile(folder / "dog.html"), engineText(folder / "dog.gif", converterDefault));
}

struct ShellCase {
    const char* name;
    std::string redirection; // after: corvalen-convert -o TARGET cat.bmp
    std::string target;
    std::string file;        // where the text lands
    std::string before;      // what the file held before
};

void PrintTo(const ShellCase& c, std::ostream* os) { *os << c.name; }

class DescriptorTarget : public Converter, public ::testing::WithParamInterface<ShellCase> {};

// Standard output and error named as files are written straight, as "-o -"
// is: what the shell set up (appending, a pipe) is what happens.
TEST_P(DescriptorTarget, IsWrittenStraightThroughTheShellsRedirection)
{
    const ShellCase& c = GetParam();
    if (!c.before.empty())
        test::writeFile(folder / c.file, c.before);
    const std::string script = "\"$0\" -o " + c.target + " cat.bmp " + c.redirection;
    const ProgramResult run = test::runProgram("/bin/sh", {"-c", script, CORVALEN_CONVERT}, folder.path());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(test::readFile(folder / c.file), c.before + engineText(folder / "cat.bmp", converterDefault));
}

INSTANTIATE_TEST_SUITE_P(Converter, DescriptorTarget, ::testing::Values(
    ShellCase{"StandardOutputAppended", ">> all.html", "/dev/stdout", "all.html", "earlier pictures\n"},
    ShellCase{"StandardErrorAppended", "2>> log", "/dev/stderr", "log", "earlier lines\n"},
    ShellCase{"DescriptorAppended", "3>> all.html", "/dev/fd/3", "all.html", "earlier pictures\n"},
    ShellCase{"StandardOutputPiped", "2> err.txt | cat > piped.html", "/dev/stdout", "piped.html", ""},
    ShellCase{"ProcDescriptorPiped", "| cat > piped.html", "/proc/self/fd/1", "piped.html", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Converter, ControlCharactersInNamesAreEscapedInMessages)
{
    const std::pair<std::string, std::string> cases[] = {
        {"new\nline.gif", "new\\nline.gif"},
        {"tab\there.bmp", "tab\\there.bmp"},
        {"red\x1b[31m.jpg", "red\\x1B[31m.jpg"},
        {"back\rspace\x7f.ico", "back\\rspace\\x7F.ico"},
        {"plain \xc3\xa9t\xc3\xa9.bmp", "plain \xc3\xa9t\xc3\xa9.bmp"},
    };
    for (const auto& [name, shown] : cases) {
        const ProgramResult run = convertIn(folder, {name});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, "corvalen-convert: " + shown + ": Cannot open file " + shown + "\n");
    }
    const ProgramResult usage = convertIn(folder, {"-j", "x\ny", "cat.bmp"});
    EXPECT_EQ(usage.exitStatus, 2);
    EXPECT_THAT(usage.err, HasSubstr("x\\ny"));
}

} // namespace
} // namespace corvalen

namespace corvalen {
namespace {

class EndedBySignal : public Converter, public ::testing::WithParamInterface<const char*> {};

// Every pixel its own colour: a text long enough to be caught while written.
Raster noiseRaster(int width, int height)
{
    std::mt19937 random(11);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raster.setPixel(x, y, random() & 0x00FFFFFFu);
    return raster;
}

// Ended while it writes, the converter leaves neither its temporary file nor
// the target, and the shell sees the signal as the cause. The shell watches
// for the temporary file with builtins only, so it signals within moments of
// the file's creation, long before the text is done. Should the converter
// still finish first (a machine that stalls the shell), the attempt proves
// nothing and is made again; whatever happens, nothing but a whole target may
// be left, so the verdict does not depend on timing.
TEST_P(EndedBySignal, LeavesNoTemporaryFileAndNoTarget)
{
    test::writeBitmapFile(folder / "big.bmp", noiseRaster(2000, 1500));
    const std::string script = std::string("\"$0\" -o out.html big.bmp & pid=$!\n"
                                           "while kill -0 $pid 2>/dev/null; do\n"
                                           "  for f in .out.html.*; do [ -e \"$f\" ] && break 2; done\n"
                                           "done\n"
                                           "kill -") + GetParam() + " $pid 2>/dev/null\nwait $pid\necho $? > status\n";
    const int signal = std::string(GetParam()) == "TERM" ? SIGTERM : SIGHUP;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ProgramResult run = test::runProgram("/bin/sh", {"-c", script, CORVALEN_CONVERT}, folder.path());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const std::string status = test::readFile(folder / "status");
        if (status == "0\n") {  // finished before the signal: a whole file and nothing else
            EXPECT_THAT(folder.names(), ElementsAre("big.bmp", "cat.bmp", "dog.gif", "out.html", "status"));
            fs::remove(folder / "out.html");
            continue;
        }
        EXPECT_EQ(status, std::to_string(128 + signal) + "\n");
        EXPECT_THAT(folder.names(), ElementsAre("big.bmp", "cat.bmp", "dog.gif", "status"));
        return;
    }
    GTEST_SKIP() << "the converter finished before the signal in every attempt";
}

INSTANTIATE_TEST_SUITE_P(Converter, EndedBySignal, ::testing::Values("TERM", "HUP"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace corvalen
