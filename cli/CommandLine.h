#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TableOptions.h"

namespace corvalen::cli {

inline constexpr const char* programName = "corvalen-convert";

// What the user asked for, checked for consistency.
struct Settings {
    std::vector<std::string> pictures;
    std::string output;    // -o FILE ("-" is standard output); empty when not given
    std::string directory; // -d DIR; empty when not given
    unsigned jobs = 1;
    bool showTime = false;
    TableLayout layout = TableLayout::classic;
};

// Either the settings to run with, or the exit status to end with at once
// (0 after --help or --version, 2 for bad usage; the text is already shown).
struct ParsedCommandLine {
    std::optional<Settings> settings;
    int exitStatus = 0;
};

ParsedCommandLine parseCommandLine(int argc, char** argv);

} // namespace corvalen::cli
