// The public bitmap suite: good files against their reference decodes,
// questionable and bad files against what we decided they give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/PictureFormats.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/CaseName.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TestData.h"

namespace corvalen {
namespace {

std::vector<std::string> indexedFiles(const std::string& folder)
{
    std::vector<std::string> files;
    for (const test::IndexedPicture& picture : test::indexedPictures(folder))
        files.push_back(picture.path);
    return files;
}

Raster referenceOf(const std::string& path) { return test::readPpm(test::dataPath("ref/" + path + ".ppm")); }

struct Comparison {
    int largestDifference = 0;  // over one channel of one pixel
    bool differsOnlyWhereBlack = true;
};

Comparison compare(const Raster& actual, const Raster& expected)
{
    Comparison result;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const Colour a = actual.pixel(x, y);
            const Colour e = expected.pixel(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                const int difference = std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(e >> shift & 0xFF));
                result.largestDifference = std::max(result.largestDifference, difference);
            }
            if (a != e && a != 0)
                result.differsOnlyWhereBlack = false;
        }
    return result;
}

struct Outcome {
    std::string message;  // empty when the file decodes
    Raster raster;
};

Outcome decodeCorpusFile(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = test::loadFile(test::dataPath(path));
    try {
        return {"", decodePicture(PictureKind::bitmap, bytes)};
    } catch (const Error& error) {
        return {error.what(), {}};
    }
}

// ---- good files: the reference exactly, but for channels narrower than 8 bits ----

// Common decoders widen 5- and 6-bit channels by shifting and repeating bits;
// our rounding rule lands one level away on some values.
const std::map<std::string, int> goodTolerance = {
    {"bmp/g/rgb16.bmp", 1},
    {"bmp/g/rgb16-565.bmp", 1},
    {"bmp/g/rgb16-565pal.bmp", 1},
    {"bmp/g/rgb16bfdef.bmp", 1},
};

TEST(BitmapCorpus, EveryGoodFileMatchesItsReference)
{
    ASSERT_EQ(test::missingTestData(), "");
    const std::vector<std::string> files = indexedFiles("bmp/g/");
    ASSERT_GE(files.size(), 27u);
    for (const auto& [file, tolerance] : goodTolerance)
        EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << file;
    for (const std::string& path : files) {
        const Outcome outcome = decodeCorpusFile(path);
        ASSERT_EQ(outcome.message, "") << path;
        const Raster reference = referenceOf(path);
        ASSERT_EQ(outcome.raster.width(), reference.width()) << path;
        ASSERT_EQ(outcome.raster.height(), reference.height()) << path;
        const auto tolerance = goodTolerance.find(path);
        EXPECT_LE(compare(outcome.raster, reference).largestDifference, tolerance == goodTolerance.end() ? 0 : tolerance->second) << path;
    }
}

// ---- questionable and bad files: what each gives ----

enum class Agreement {
    refused,          // fails with the message
    exact,            // the reference exactly
    within,           // every channel within the tolerance (narrow channels widened by our rule)
    blackWhereNoData, // the reference, except pixels ours leaves black: data missing, skipped or out of the table
    sizeOnly,         // decodes at 127 x 64; no reference, or one made by rules other than ours
};

struct CorpusCase {
    const char* file;
    Agreement agreement;
    std::string_view message = "";
    int tolerance = 0;
};

void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.file; }

const std::vector<CorpusCase> questionableAndBad = {
    {"bmp/q/pal1huffmsb.bmp", Agreement::refused, messages::bitmapNotValid.text},       // OS/2 Huffman coding
    {"bmp/q/pal1p1.bmp", Agreement::exact},                                         // a 1-entry table
    {"bmp/q/pal2.bmp", Agreement::refused, messages::bitmapNotValid.text},              // 2 bits a pixel
    {"bmp/q/pal2color.bmp", Agreement::refused, messages::bitmapNotValid.text},
    {"bmp/q/pal4rlecut.bmp", Agreement::sizeOnly},                                  // runs end early: the rest is black
    {"bmp/q/pal4rletrns.bmp", Agreement::blackWhereNoData},                         // deltas skip pixels
    {"bmp/q/pal8offs.bmp", Agreement::exact},                                       // a gap before the pixels
    {"bmp/q/pal8os2-hs.bmp", Agreement::exact},
    {"bmp/q/pal8os2-sz.bmp", Agreement::exact},
    {"bmp/q/pal8os2sp.bmp", Agreement::exact},                                      // a short OS/2 table
    {"bmp/q/pal8os2v2-16.bmp", Agreement::exact},                                   // 16-byte OS/2 2.x header
    {"bmp/q/pal8os2v2-40sz.bmp", Agreement::exact},
    {"bmp/q/pal8os2v2-sz.bmp", Agreement::exact},
    {"bmp/q/pal8os2v2.bmp", Agreement::exact},
    {"bmp/q/pal8oversizepal.bmp", Agreement::refused, messages::bitmapNotValid.text},   // 300 colours for 8 bits
    {"bmp/q/pal8rlecut.bmp", Agreement::sizeOnly},
    {"bmp/q/pal8rletrns.bmp", Agreement::blackWhereNoData},
    {"bmp/q/rgb16-231.bmp", Agreement::sizeOnly},                                   // 2-, 3- and 1-bit channels
    {"bmp/q/rgb16-3103.bmp", Agreement::sizeOnly},
    {"bmp/q/rgb16faketrns.bmp", Agreement::within, "", 1},
    {"bmp/q/rgb24jpeg.bmp", Agreement::refused, messages::bitmapNotValid.text},
    {"bmp/q/rgb24largepal.bmp", Agreement::exact},
    {"bmp/q/rgb24lprof.bmp", Agreement::exact},                                     // colour profiles are not applied
    {"bmp/q/rgb24png.bmp", Agreement::refused, messages::bitmapNotValid.text},
    {"bmp/q/rgb24prof.bmp", Agreement::exact},
    {"bmp/q/rgb24prof2.bmp", Agreement::exact},
    {"bmp/q/rgb24rle24.bmp", Agreement::refused, messages::bitmapNotValid.text},         // OS/2 RLE24 coding
    {"bmp/q/rgb32-111110.bmp", Agreement::within, "", 1},
    {"bmp/q/rgb32-7187.bmp", Agreement::within, "", 2},
    {"bmp/q/rgb32-xbgr.bmp", Agreement::exact},
    {"bmp/q/rgb32fakealpha.bmp", Agreement::exact},
    {"bmp/q/rgb32h52.bmp", Agreement::exact},
    {"bmp/q/rgba16-1924.bmp", Agreement::within, "", 127},                          // a 1-bit channel: 0 or 255
    {"bmp/q/rgba16-4444.bmp", Agreement::within, "", 15},
    {"bmp/q/rgba16-5551.bmp", Agreement::within, "", 1},
    {"bmp/q/rgba32-1.bmp", Agreement::exact},                                       // alpha is dropped
    {"bmp/q/rgba32-1010102.bmp", Agreement::within, "", 1},
    {"bmp/q/rgba32-2.bmp", Agreement::exact},
    {"bmp/q/rgba32-61754.bmp", Agreement::within, "", 8},
    {"bmp/q/rgba32-81284.bmp", Agreement::within, "", 1},
    {"bmp/q/rgba32abf.bmp", Agreement::refused, messages::bitmapNotValid.text},          // alpha bit fields coding
    {"bmp/q/rgba32h56.bmp", Agreement::exact},
    {"bmp/q/rgba64.bmp", Agreement::refused, messages::bitmapNotValid.text},
    {"bmp/b/badbitcount.bmp", Agreement::refused, messages::bitmapNotValid.text},
    {"bmp/b/badbitssize.bmp", Agreement::exact},                                    // image size past the file: cut at its end
    {"bmp/b/baddens1.bmp", Agreement::exact},
    {"bmp/b/baddens2.bmp", Agreement::exact},
    {"bmp/b/badfilesize.bmp", Agreement::exact},
    {"bmp/b/badheadersize.bmp", Agreement::exact},                                  // 66-byte header: 40 read, the rest skipped
    {"bmp/b/badpalettesize.bmp", Agreement::refused, messages::bitmapNotValid.text},
    {"bmp/b/badplanes.bmp", Agreement::refused, messages::bitmapNotValid.text},
    // Runs past a row's end or past the picture: the reference stops there and
    // fills the rest with entry 0; we drop only the pixels outside.
    {"bmp/b/badrle.bmp", Agreement::sizeOnly},
    {"bmp/b/badrle4.bmp", Agreement::sizeOnly},
    {"bmp/b/badrle4bis.bmp", Agreement::sizeOnly},
    {"bmp/b/badrle4ter.bmp", Agreement::sizeOnly},
    {"bmp/b/badrlebis.bmp", Agreement::sizeOnly},
    {"bmp/b/badrleter.bmp", Agreement::sizeOnly},
    {"bmp/b/badwidth.bmp", Agreement::refused, messages::bitmapNotValid.text},
    {"bmp/b/pal8badindex.bmp", Agreement::blackWhereNoData},
    {"bmp/b/reallybig.bmp", Agreement::refused, messages::outOfResources.text},
    {"bmp/b/rgb16-880.bmp", Agreement::exact},
    {"bmp/b/rletopdown.bmp", Agreement::exact},                                     // run-length rows top-down
    // Cut inside a row: the reference drops that row, we draw the 24 pixels it has.
    {"bmp/b/shortfile.bmp", Agreement::sizeOnly},
};

class QuestionableOrBad : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(QuestionableOrBad, GivesWhatWeDecided)
{
    const CorpusCase& c = GetParam();
    const Outcome outcome = decodeCorpusFile(c.file);
    if (c.agreement == Agreement::refused) {
        EXPECT_EQ(outcome.message, c.message);
        return;
    }
    ASSERT_EQ(outcome.message, "");
    if (c.agreement == Agreement::sizeOnly) {
        EXPECT_EQ(outcome.raster.width(), 127);
        EXPECT_EQ(outcome.raster.height(), 64);
        return;
    }
    const Raster reference = referenceOf(c.file);
    ASSERT_EQ(outcome.raster.width(), reference.width());
    ASSERT_EQ(outcome.raster.height(), reference.height());
    const Comparison comparison = compare(outcome.raster, reference);
    switch (c.agreement) {
    case Agreement::exact:
        EXPECT_EQ(comparison.largestDifference, 0);
        break;
    case Agreement::within:
        EXPECT_LE(comparison.largestDifference, c.tolerance);
        EXPECT_GT(comparison.largestDifference, 0) << "now exact: move it to the exact ones";
        break;
    case Agreement::blackWhereNoData:
        EXPECT_TRUE(comparison.differsOnlyWhereBlack);
        EXPECT_GT(comparison.largestDifference, 0) << "now exact: move it to the exact ones";
        break;
    default:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Bitmap, QuestionableOrBad, ::testing::ValuesIn(questionableAndBad),
                         [](const auto& info) {
                             const std::string file = info.param.file;
                             return test::caseName(file.substr(4, file.size() - 8)); // "q/pal8rle" from "bmp/q/pal8rle.bmp"
                         });

TEST(BitmapCorpus, EveryQuestionableAndBadFileIsInTheTable)
{
    std::set<std::string> listed;
    for (const CorpusCase& c : questionableAndBad)
        listed.insert(c.file);
    ASSERT_EQ(test::missingTestData(), "");
    std::vector<std::string> files = indexedFiles("bmp/q/");
    const std::vector<std::string> bad = indexedFiles("bmp/b/");
    files.insert(files.end(), bad.begin(), bad.end());
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), listed);
}

} // namespace
} // namespace corvalen
