/*
 * Runs a built program as a child process and collects its exit status and output for the
 * command-line tests. The child reads standard input from /dev/null, writes its two output streams
 * to files in the folder, moves into the folder, takes the optional resource limits and then execs
 * the program. The parent waits for it, reads both files and deletes them, so they exist only
 * while the program runs.
 */
#include "RunProgram.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvalen::test {

namespace fs = std::filesystem;

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const fs::path& folder, RunLimits limits)
{
    // Output goes through files: no pipe can fill up and stall the program.
    const fs::path outPath = folder / ".run-stdout";
    const fs::path errPath = folder / ".run-stderr";
    std::vector<char*> argv;
    // execv takes non-const pointers; the strings stay alive in the caller's vectors for the whole
    // call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        if (limits.fileSize != 0) {
            // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
            // program.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{limits.fileSize, limits.fileSize};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.addressSpace != 0) {
            const rlimit limit{limits.addressSpace, limits.addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    // waitpid is called again until it reports the child.
    while (::waitpid(child, &status, 0) < 0) {
    }
    ProgramResult result;
    // A child ended by a signal gives -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return result;
}

} // namespace corvalen::test
