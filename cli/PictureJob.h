#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "cli/CommandLine.h"

namespace corvalen::cli {

struct PictureJob {
    std::string picture;
    std::string target; // a path, or standardOutput
};

// Told the rows encoded so far and the picture's height, after every row.
using RowProgress = std::function<void(int rowsEncoded, int height)>;

struct PictureOutcome {
    std::chrono::milliseconds elapsed{0}; // fitting, encoding and writing
    std::string cutNote;                  // of a file cut short, how much of the picture it held
    std::string budgetNote;               // what --max-bytes changed, unless the report says it
    std::string report;                   // the --report line; empty without --report
};

// Loads one picture, fits it into the byte budget when there is one, and
// streams its table to the target, replacing a file only once the whole text
// is written (a picture that cannot fit writes nothing). Throws Error with the
// system's message.
PictureOutcome convertPicture(const PictureJob& job, const Settings& settings, const RowProgress& progress);

} // namespace corvalen::cli
