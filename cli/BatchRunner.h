#pragma once

#include <cstddef>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/PictureJob.h"

namespace corvalen::cli {

// Converts every job on settings.jobs worker threads, each picture by itself
// (one failure stops nothing else), reporting errors and, with --time, the
// elapsed milliseconds to the console. Jobs with the same target run in the
// order given. Returns how many pictures failed.
std::size_t runJobs(const std::vector<PictureJob>& jobs, const Settings& settings, Console& console);

} // namespace corvalen::cli
