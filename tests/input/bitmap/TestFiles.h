/*
 * Declares the helper that turns a corpus-relative name into a full path.
 */
#pragma once

#include <string>

namespace corvalen::test {

std::string corpusPath(const std::string& relative);

} // namespace corvalen::test
