#pragma once

#include <string>

#include "CommandLine.h"

namespace corvalen::cli {

inline constexpr const char* standardOutput = "-";

// Where a picture's HTML goes: the -o file, the picture's HTML name inside the
// -d folder, or by default beside the picture (".html" in place of the extension).
std::string outputTargetFor(const std::string& picture, const Settings& settings);

} // namespace corvalen::cli
