// corvalen-convert end to end: the built program on picture files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "Conversion.h"
#include "PictureExtension.h"
#include "PictureFiles.h"
#include "PictureLoader.h"
#include "RunProgram.h"

namespace corvalen {
namespace {

namespace fs = std::filesystem;
using test::ProgramResult;
using test::ScratchFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const std::string notAPicture = "not a picture this program reads (.bmp, .ico, .jpg, .jpeg, .jpe, .gif)";

ProgramResult convertIn(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                        test::RunLimits limits = {})
{
    return test::runProgram(CORVALEN_CONVERT, arguments, folder.path(), limits);
}

// What the window would save for the picture: the engine's joined text.
std::string engineText(const fs::path& picture, TableLayout layout = TableLayout::classic)
{
    Raster raster;
    const bool loaded = loadPicture(raster, picture.string(), pictureExtension(picture.string()));
    EXPECT_TRUE(loaded) << picture;
    if (layout == TableLayout::classic) {
        LineList lines;
        convert(raster, lines);
        return lines.join();
    }
    TableOptions options;
    options.layout = layout;
    StringSink sink;
    writeTable(raster, options, sink);
    return sink.text();
}

fs::path corpus(const std::string& relative) { return fs::path(CORVALEN_CORPUS_DIR) / relative; }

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
    EXPECT_EQ(test::readFile(folder / "My.Cat.html"), engineText(folder / "My.Cat.BMP"));
    EXPECT_EQ(test::readFile(folder / "dog.html"), engineText(folder / "dog.gif"));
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
    EXPECT_EQ(run.out, engineText(folder / "cat.bmp"));
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif"));
}

TEST_F(Converter, DashOWritesTheNamedFile)
{
    const ProgramResult run = convertIn(folder, {"--output", "picture.txt", "dog.gif"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif", "picture.txt"));
    EXPECT_EQ(test::readFile(folder / "picture.txt"), engineText(folder / "dog.gif"));
}

TEST_F(Converter, DashDWritesIntoTheFolder)
{
    fs::create_directory(folder / "out");
    const ProgramResult run = convertIn(folder, {"-d", "out", "cat.bmp", (folder / "dog.gif").string()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "dog.gif", "out"));
    EXPECT_EQ(test::readFile(folder / "out" / "cat.html"), engineText(folder / "cat.bmp"));
    EXPECT_EQ(test::readFile(folder / "out" / "dog.html"), engineText(folder / "dog.gif"));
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
    EXPECT_EQ(test::readFile(folder / "more3.html"), engineText(folder / "more3.bmp"));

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
    EXPECT_EQ(test::readFile(folder / "cat.html"), engineText(folder / "cat.gif"));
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
    MessageCase{"OtherExtension", "cat.png", notAPicture},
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
    UsageCase{"MissingFolder", {"-d", "nowhere", "cat.bmp"}, "nowhere"},
    UsageCase{"NoWorkers", {"-j", "0", "cat.bmp"}, "--jobs"},
    UsageCase{"WorkersNotANumber", {"-j", "many", "cat.bmp"}, "many"},
    UsageCase{"UnknownOption", {"--fast", "cat.bmp"}, "--fast"},
    UsageCase{"UnknownLayout", {"--layout", "tiny", "cat.bmp"},
              "unknown layout 'tiny'; the layouts are classic, exact, compact and email"},
    UsageCase{"LayoutTwice", {"--layout", "exact", "--exact-columns", "cat.bmp"}, "excludes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Converter, HelpAndVersionExitWithZero)
{
    const ProgramResult help = convertIn(folder, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_THAT(help.out, HasSubstr("Usage: corvalen-convert"));
    EXPECT_THAT(help.out, HasSubstr("--exact-columns"));
    EXPECT_THAT(help.out, HasSubstr("--layout"));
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
}

TEST_F(Converter, ExistingHtmlSurvivesAFailedPicture)
{
    test::writeFile(folder / "cat.bmp", "BM\x36\0\0\0 truncated");
    test::writeFile(folder / "cat.html", "keep me");
    test::writeFile(folder / "kept.html", "keep me too");
    EXPECT_EQ(convertIn(folder, {"cat.bmp"}).exitStatus, 1);
    EXPECT_EQ(convertIn(folder, {"-o", "kept.html", "missing.bmp"}).exitStatus, 1);
    EXPECT_EQ(test::readFile(folder / "cat.html"), "keep me");
    EXPECT_EQ(test::readFile(folder / "kept.html"), "keep me too");
    EXPECT_THAT(folder.names(), ElementsAre("cat.bmp", "cat.html", "dog.gif", "kept.html"));
}

// The disk fills up half way through the text: the old file stays whole and
// no temporary file is left behind.
TEST_F(Converter, ExistingHtmlSurvivesAWriteThatFailsHalfWay)
{
    test::writeBitmapFile(folder / "big.bmp", test::patternedRaster(400, 300, 3, 200));
    test::writeFile(folder / "big.html", "keep me");
    const ProgramResult run = convertIn(folder, {"big.bmp"}, {.fileSize = 64 * 1024});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "corvalen-convert: big.bmp: Stream write error\n");
    EXPECT_EQ(test::readFile(folder / "big.html"), "keep me");
    EXPECT_THAT(folder.names(), ElementsAre("big.bmp", "big.html", "cat.bmp", "dog.gif"));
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
    return {name, fs::path(relative).filename().string(), [relative](const fs::path& to) { fs::copy_file(corpus(relative), to); }};
}

class EveryKind : public ::testing::TestWithParam<KindCase> {};

// The streamed file is byte for byte what the window saves.
TEST_P(EveryKind, StreamedOutputIsTheEnginesText)
{
    ScratchFolder folder;
    const fs::path picture = folder / GetParam().fileName;
    GetParam().place(picture);
    const ProgramResult run = convertIn(folder, {GetParam().fileName});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(test::readFile(htmlPathFor(picture.string())), engineText(picture));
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
