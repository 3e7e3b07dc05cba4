#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "TableOptions.h"

namespace corvalen::cli {

struct PictureJob {
    std::string picture;
    std::string target; // a path, or standardOutput
};

// Told the rows encoded so far and the picture's height, after every row.
using RowProgress = std::function<void(int rowsEncoded, int height)>;

// Loads one picture and streams its table to the target, replacing a file only
// once the whole text is written. Returns the time that encoding and writing
// took. Throws Error with the system's message.
std::chrono::milliseconds convertPicture(const PictureJob& job, TableLayout layout, const RowProgress& progress);

} // namespace corvalen::cli
