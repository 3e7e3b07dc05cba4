/*
 * Locates test data below the directories the build passes in as CORVALEN_TEST_DATA_DIR and
 * CORVALEN_TESTS_DIR, lists INDEX.tsv rows by path prefix, and reports when the index is absent.
 */
#include "TestData.h"

#include <fstream>
#include <sstream>

namespace corvalen::test {

std::filesystem::path dataPath(const std::string& relative) { return std::filesystem::path(CORVALEN_TEST_DATA_DIR) / relative; }

std::filesystem::path fixturePath(const std::string& relative) { return std::filesystem::path(CORVALEN_TESTS_DIR) / relative; }

std::vector<IndexedPicture> indexedPictures(const std::string& prefix)
{
    std::vector<IndexedPicture> pictures;
    // A missing index leaves the stream failed, so no lines are read and the list is empty.
    std::ifstream index(dataPath("INDEX.tsv"));
    std::string line;
    std::getline(index, line);  // column names
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        std::string path, bytes, decoder;
        std::getline(fields, path, '\t');
        std::getline(fields, bytes, '\t');
        std::getline(fields, decoder, '\t');
        // rfind from position 0 tests only for a prefix, and an empty prefix takes every row.
        if (path.rfind(prefix, 0) == 0)
            pictures.push_back({path, decoder});
    }
    return pictures;
}

std::string missingTestData()
{
    const std::filesystem::path index = dataPath("INDEX.tsv");
    if (!std::filesystem::is_regular_file(index))
        return "test pictures missing: " + index.string() + " not found (they belong in the checkout's tests/data)";
    return "";
}

} // namespace corvalen::test
