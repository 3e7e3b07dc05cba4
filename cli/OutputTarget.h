#pragma once

#include <string>

#include "cli/CommandLine.h"

namespace corvalen::cli {

inline constexpr const char* standardOutput = "-";
// A picture named "-" is read from standard input, its kind told by its first bytes.
inline constexpr const char* standardInput = "-";

// Where a picture's HTML goes: the -o file, the picture's HTML name inside the
// -d folder, or by default beside the picture (".html" in place of the
// extension); standard input's to standard output unless -o says otherwise.
std::string outputTargetFor(const std::string& picture, const Settings& settings);

// The -d folder, made with its parents when missing, as users of -d expect.
// Throws Error when it cannot be made (a file of that name, no permission).
void makeOutputFolder(const std::string& directory);

} // namespace corvalen::cli
