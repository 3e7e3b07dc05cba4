#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace corvalen::test {

// The real picture files the tests carry in tests/data, with their sources'
// licence notices beside them.
std::filesystem::path dataPath(const std::string& relative);

// A small file a test folder keeps beside its sources, by its path below tests/.
std::filesystem::path fixturePath(const std::string& relative);

// One row of tests/data/INDEX.tsv: a picture and the decoder its reference
// decode came from ("none" when there is no reference).
struct IndexedPicture {
    std::string path;
    std::string referenceDecoder;
    bool hasReference() const { return referenceDecoder != "none"; }
};
inline void PrintTo(const IndexedPicture& picture, std::ostream* os) { *os << picture.path; }

// The indexed pictures whose path starts with prefix. Never throws: a missing
// index gives an empty list, so test discovery always works, and
// indexedPicturesAreThere() turns the loss into a failing test.
std::vector<IndexedPicture> indexedPictures(const std::string& prefix);

// Empty when the test data is in place; otherwise what is missing, to fail with.
std::string missingTestData();

} // namespace corvalen::test
