/*
 * Resolves an output path by following symlinks by hand, up to 40 hops. It stops at the first path
 * that names one of this process's open descriptors through its /proc fd folder. The result gives
 * the writer either that descriptor or the final path reached.
 */
#include "output/TargetPath.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace corvalen {

namespace {

namespace fs = std::filesystem;

bool allDigits(const std::string& text)
{
    // The under-ten-digits limit keeps the number within int range, so stoi cannot overflow:
    // 999999999 is the largest accepted.
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// /proc/PID/fd or /proc/PID/task/TID/fd of this process: what /proc/self/fd,
// /proc/thread-self/fd and /dev/fd come to once resolved.
bool isOwnDescriptorFolder(const fs::path& folder)
{
    const fs::path own = fs::path("/proc") / std::to_string(::getpid());
    if (folder == own / "fd")
        return true;
    // For example, /proc/123/task/456/fd relative to /proc/123 gives task/456/fd, which passes. A
    // path with more or fewer parts fails.
    const fs::path relative = folder.lexically_relative(own);
    auto part = relative.begin();
    if (relative.empty() || *part != "task")
        return false;
    ++part;
    if (part == relative.end() || !allDigits(part->string()))
        return false;
    ++part;
    return part != relative.end() && *part == "fd" && std::next(part) == relative.end();
}

std::optional<int> ownDescriptorNamed(const fs::path& path)
{
    const std::string name = path.filename().string();
    if (!allDigits(name))
        return std::nullopt;
    std::error_code error;
    const fs::path folder = fs::canonical(path.has_parent_path() ? path.parent_path() : fs::path("."), error);
    if (error || !isOwnDescriptorFolder(folder))
        return std::nullopt;
    const int fd = std::stoi(name);
    // The number must name a descriptor open right now. A closed one leaves the path to be treated
    // as a file.
    if (::fcntl(fd, F_GETFD) < 0)
        return std::nullopt;
    return fd;
}

} // namespace

ResolvedTarget resolveTarget(const fs::path& path)
{
    fs::path current = path;
    // As many hops as the kernel itself follows.
    for (int hops = 0; hops < 40; ++hops) {
        if (const std::optional<int> fd = ownDescriptorNamed(current))
            return {current, fd};
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)))
            break;
        fs::path target = fs::read_symlink(current, error);
        if (error)
            break;
        // A relative link target is taken from the link's own folder, as the kernel does.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return {current, std::nullopt};
}

} // namespace corvalen
