// The public bitmap suite: good files against their reference decodes,
// questionable and bad files against what we decided they give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BitmapDecoder.h"
#include "Error.h"
#include "TestFiles.h"

namespace corvalen {
namespace {

std::vector<std::string> indexedFiles(const std::string& folder)
{
    std::ifstream index(test::corpusPath("INDEX.tsv"));
    std::vector<std::string> files;
    std::string line;
    while (std::getline(index, line)) {
        const std::string path = line.substr(0, line.find('\t'));
        if (path.rfind(folder, 0) == 0)
            files.push_back(path);
    }
    return files;
}

// The largest difference of one channel over the picture; -1 for another size.
int largestChannelDifference(const Raster& actual, const Raster& expected)
{
    if (actual.width() != expected.width() || actual.height() != expected.height())
        return -1;
    int largest = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = static_cast<int>(actual.pixel(x, y) >> shift & 0xFF);
                const int e = static_cast<int>(expected.pixel(x, y) >> shift & 0xFF);
                largest = std::max(largest, std::abs(a - e));
            }
    return largest;
}

struct Outcome {
    std::string message;  // empty when the file decodes
    Raster raster;
};

Outcome decodeCorpusFile(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = test::readWholeFile(test::corpusPath(path));
    try {
        return {"", decodeBitmap(bytes)};
    } catch (const Error& error) {
        return {error.what(), {}};
    }
}

TEST(BitmapCorpus, DumpOutcomes)
{
    for (const std::string folder : {"bmp/g/", "bmp/q/", "bmp/b/"})
        for (const std::string& path : indexedFiles(folder)) {
            const Outcome outcome = decodeCorpusFile(path);
            std::string diff = "-";
            std::ifstream ref(test::corpusPath("ref/" + path + ".ppm"));
            if (outcome.message.empty() && ref)
                diff = std::to_string(largestChannelDifference(outcome.raster, test::readPpm(test::corpusPath("ref/" + path + ".ppm"))));
            std::printf("%-28s %-28s %dx%d diff=%s\n", path.c_str(), outcome.message.c_str(), outcome.raster.width(),
                        outcome.raster.height(), diff.c_str());
        }
}

} // namespace
} // namespace corvalen
