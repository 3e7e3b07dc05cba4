#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace corvalen::test {

struct ProgramResult {
    int exitStatus = -1; // -1 when ended by a signal
    std::string out;     // standard output
    std::string err;     // standard error
};

struct RunLimits {
    // Largest file the program may write, in bytes (0: no limit). Writes past
    // it fail with EFBIG instead of ending the program.
    unsigned long long fileSize = 0;
    // Largest address space, in bytes (0: no limit), as prlimit --as sets it:
    // a program that needs more fails its allocations instead of eating the machine.
    unsigned long long addressSpace = 0;
};

// Runs program with the arguments in the folder, standard input closed.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder, RunLimits limits = {});

} // namespace corvalen::test
