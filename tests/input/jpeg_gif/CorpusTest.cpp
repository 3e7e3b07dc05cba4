// Every GIF and JPEG of the shared test pictures: a file with a reference
// decode must give exactly its pixels; any other may fail, but only with one
// of the system's messages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DecoderRefusal.h"
#include "Error.h"
#include "GifDecoder.h"
#include "JpegDecoder.h"
#include "ByteWriter.h"
#include "ReferencePictures.h"

namespace corvalen::test {
namespace {

// CORVALEN_CORPUS_DIR is a macro defined outside this file, naming the folder that holds
// INDEX.tsv, the pictures and the ref subfolder.
const std::string corpusDir = CORVALEN_CORPUS_DIR;

struct CorpusFile {
    std::string path;  // inside the corpus
    bool hasReference = false;
};

// rfind from position 0 tests only for a prefix, so only paths under gif/ or jpeg/ count.
bool isGif(const std::string& path) { return path.rfind("gif/", 0) == 0; }
bool isJpeg(const std::string& path) { return path.rfind("jpeg/", 0) == 0; }

std::vector<CorpusFile> corpusFiles()
{
    std::vector<CorpusFile> files;
    std::ifstream index(corpusDir + "/INDEX.tsv");
    std::string line;
    std::getline(index, line);  // column names
    // Each row's first three tab-separated fields are path, size and decoder; a file has a
    // reference decode unless its decoder field is none. An index that cannot be opened gives no
    // files.
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        std::string path, bytes, decoder;
        std::getline(fields, path, '\t');
        std::getline(fields, bytes, '\t');
        std::getline(fields, decoder, '\t');
        if (isGif(path) || isJpeg(path))
            files.push_back({path, decoder != "none"});
    }
    return files;
}

Raster decode(const std::string& path)
{
    const Bytes bytes = loadFile(corpusDir + "/" + path);
    return isGif(path) ? decodeGif(bytes) : decodeJpeg(bytes);
}

class CorpusTest : public testing::TestWithParam<CorpusFile> {};

TEST_P(CorpusTest, DecodesLikeTheReferenceOrFailsWithAMessage)
{
    const CorpusFile& file = GetParam();
    if (file.hasReference) {
        const Raster expected = readPpm(corpusDir + "/ref/" + file.path + ".ppm");
        EXPECT_EQ(firstDifference(decode(file.path), expected), "");
        return;
    }
    // A file without a reference may decode or throw Error, but that error must be a refusal;
    // other exception types escape and gtest reports them.
    try {
        decode(file.path);
    } catch (const Error& error) {
        EXPECT_TRUE(isDecoderRefusal(error)) << error.what();
    }
}

std::string testName(const testing::TestParamInfo<CorpusFile>& info)
{
    std::string name;
    // Characters other than letters and digits become underscores, as gtest names allow no others:
    // gif/a-b.gif becomes gif_a_b_gif.
    for (char c : info.param.path)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(SharedPictures, CorpusTest, testing::ValuesIn(corpusFiles()), testName);

TEST(CorpusTest, IndexListsGifsAndJpegs)
{
    const auto files = corpusFiles();
    // Guards the suite above, which would run no cases at all on an empty or unreadable index.
    EXPECT_GE(std::count_if(files.begin(), files.end(), [](const CorpusFile& f) { return isGif(f.path); }), 20);
    EXPECT_GE(std::count_if(files.begin(), files.end(), [](const CorpusFile& f) { return isJpeg(f.path); }), 20);
}

} // namespace
} // namespace corvalen::test
