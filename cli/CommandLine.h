#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "convert/ConversionRequest.h"
#include "engine/TableOptions.h"
#include "picture/Raster.h"

namespace corvalen::cli {

inline constexpr const char* programName = "corvalen-convert";

// What the user asked for, checked for consistency.
struct Settings {
    std::vector<std::string> pictures;
    std::string output;    // -o FILE ("-" is standard output); empty when not given
    std::string directory; // -d DIR; empty when not given
    unsigned jobs = 1;
    bool showTime = false;
    // Every browser engine draws the classic table wrongly on long runs: the
    // converter writes the compact one unless told otherwise.
    TableLayout layout = TableLayout::compact;
    std::uint64_t maxBytes = 0; // --max-bytes N; 0 when not given
    std::uint64_t maxPixels = 0; // --max-pixels N; 0 when not given
    bool report = false;
    int scale = 1;   // --scale N
    std::string alt; // --alt TEXT; empty when not given
    std::optional<Colour> background; // --background COLOUR: transparency flattened onto it
    bool darkGuard = true; // cleared by --no-dark-guard
    // --mail TEMPLATE: the template whose pictures become tables, one mail
    // written; no PICTURE then.
    std::string mail;
};

// Either the settings to run with, or the exit status to end with at once
// (0 after --help or --version, 2 for bad usage; the text is already shown:
// help and version on out, usage errors on err).
struct ParsedCommandLine {
    std::optional<Settings> settings;
    int exitStatus = 0;
};

ParsedCommandLine parseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace corvalen::cli
