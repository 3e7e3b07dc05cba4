/*
 * Runs work in a forked child and reports its result text with the child's peak resident memory.
 * The child writes the returned string, or the text of a thrown std::exception, into a pipe and
 * leaves with _exit; the parent reads until end of file, then reaps the child with wait4, whose
 * rusage gives ru_maxrss.
 */
#include "ChildRun.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

#include "common/DescriptorTransfer.h"

namespace corvalen::limits {

namespace {

std::string readAll(int fd)
{
    std::string text;
    std::array<char, 4096> buffer{};
    ssize_t count = 0;
    while ((count = ::read(fd, buffer.data(), buffer.size())) > 0)
        text.append(buffer.data(), static_cast<std::size_t>(count));
    return text;
}

} // namespace

ChildRun runInChild(const std::function<std::string()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(channel[0]);
        std::string outcome;
        try {
            outcome = work();
        } catch (const std::exception& error) {
            outcome = std::string("exception: ") + error.what();
        }
        // A parent that stopped reading gets what arrived; the child ends either way.
        writeFully(channel[1], outcome.data(), outcome.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    ChildRun run;
    // readAll stops at end of file, which comes only because the parent closed its own copy of the
    // write end above.
    run.outcome = readAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status))
        run.outcome = "the child ended by signal " + std::to_string(WTERMSIG(status));
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

} // namespace corvalen::limits
