#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// A fresh empty folder under the test temporary folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path path_;
};

} // namespace corvalen::test
