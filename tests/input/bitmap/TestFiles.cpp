/*
 * Builds the full path of a shared test picture from a name relative to the corpus directory fixed
 * at build time.
 */
#include "TestFiles.h"

namespace corvalen::test {

std::string corpusPath(const std::string& relative) { return std::string(CORVALEN_TEST_CORPUS_DIR) + "/" + relative; }

} // namespace corvalen::test
