// Every GIF and JPEG of the shared test pictures: a file with a reference
// decode must give exactly its pixels; any other may fail, but only with one
// of the system's messages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/Error.h"
#include "input/DecoderRefusal.h"
#include "input/PictureFormats.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/CaseName.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TestData.h"

namespace corvalen::test {
namespace {

bool isGif(const std::string& path) { return path.rfind("gif/", 0) == 0; }
bool isJpeg(const std::string& path) { return path.rfind("jpeg/", 0) == 0; }

std::vector<IndexedPicture> corpusFiles()
{
    std::vector<IndexedPicture> files = indexedPictures("gif/");
    const std::vector<IndexedPicture> jpegs = indexedPictures("jpeg/");
    files.insert(files.end(), jpegs.begin(), jpegs.end());
    return files;
}

Raster decode(const std::string& path)
{
    const Bytes bytes = loadFile(dataPath(path));
    return isGif(path) ? decodePicture(PictureKind::gif, bytes) : decodePicture(PictureKind::jpeg, bytes);
}

class CorpusTest : public testing::TestWithParam<IndexedPicture> {};

TEST_P(CorpusTest, DecodesLikeTheReferenceOrFailsWithAMessage)
{
    const IndexedPicture& file = GetParam();
    if (file.hasReference()) {
        const Raster expected = readPpm(dataPath("ref/" + file.path + ".ppm"));
        // The references ignore transparency, as the classic layout does.
        EXPECT_EQ(firstDifference(withoutTransparency(decode(file.path)), expected), "");
        return;
    }
    try {
        decode(file.path);
    } catch (const Error& error) {
        EXPECT_TRUE(isDecoderRefusal(error)) << error.what();
    }
}

std::string testName(const testing::TestParamInfo<IndexedPicture>& info) { return test::caseName(info.param.path); }

INSTANTIATE_TEST_SUITE_P(SharedPictures, CorpusTest, testing::ValuesIn(corpusFiles()), testName);

TEST(CorpusTest, IndexListsGifsAndJpegs)
{
    ASSERT_EQ(missingTestData(), "");
    const auto files = corpusFiles();
    EXPECT_GE(std::count_if(files.begin(), files.end(), [](const IndexedPicture& f) { return isGif(f.path); }), 20);
    EXPECT_GE(std::count_if(files.begin(), files.end(), [](const IndexedPicture& f) { return isJpeg(f.path); }), 20);
}

} // namespace
} // namespace corvalen::test
