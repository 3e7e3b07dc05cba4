#include "common/AvailableMemory.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace corvalen {

namespace {

std::optional<std::uint64_t> parseNumber(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

// The text after "name" followed by `separator` at the start of a line, up to
// the line's end.
std::optional<std::string_view> fieldText(std::string_view text, std::string_view name, char separator)
{
    std::size_t at = 0;
    while ((at = text.find(name, at)) != std::string_view::npos) {
        const bool startsLine = at == 0 || text[at - 1] == '\n';
        const std::size_t after = at + name.size();
        if (startsLine && after < text.size() && text[after] == separator) {
            const std::string_view rest = text.substr(after + 1);
            return rest.substr(0, rest.find('\n'));
        }
        at = after;
    }
    return std::nullopt;
}

// "Name:   1234 kB" anywhere in text, as bytes.
std::optional<std::uint64_t> kilobytesField(std::string_view text, std::string_view name)
{
    const std::optional<std::string_view> field = fieldText(text, name, ':');
    const std::optional<std::uint64_t> kilobytes = field ? parseNumber(*field) : std::nullopt;
    if (kilobytes && *kilobytes <= UINT64_MAX / 1024)
        return *kilobytes * 1024;
    return std::nullopt;
}

std::string readSmallFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// This process's control group (version 2), from its "0::" line: "/a/b".
std::string controlGroupPath(const std::string& groups)
{
    const std::size_t at = groups.rfind("0::", 0) == 0 ? 0 : groups.find("\n0::");
    if (at == std::string::npos)
        return "";
    const std::size_t start = groups.find('/', at);
    if (start == std::string::npos)
        return "";
    const std::size_t end = groups.find('\n', start);
    return groups.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

GroupMemory readGroup(const std::filesystem::path& folder)
{
    GroupMemory group;
    group.limit = parseNumber(readSmallFile(folder / "memory.max"));
    group.usage = parseNumber(readSmallFile(folder / "memory.current"));
    group.reclaimable = reclaimableIn(readSmallFile(folder / "memory.stat"));
    return group;
}

} // namespace

void readMemInfo(std::string_view text, MemoryReport& report)
{
    report.available = kilobytesField(text, "MemAvailable");
    report.freeSwap = kilobytesField(text, "SwapFree");
}

std::uint64_t reclaimableIn(std::string_view memoryStat)
{
    std::uint64_t total = 0;
    for (const std::string_view name : {"active_file", "inactive_file"}) {
        const std::optional<std::string_view> field = fieldText(memoryStat, name, ' ');
        const std::uint64_t pages = field ? parseNumber(*field).value_or(0) : 0;
        total = pages > UINT64_MAX - total ? UINT64_MAX : total + pages;
    }
    return total;
}

std::optional<std::uint64_t> availableMemory(const MemoryReport& report)
{
    std::optional<std::uint64_t> result;
    if (report.available)
        result = *report.available + report.freeSwap.value_or(0);
    for (const GroupMemory& group : report.groups) {
        if (!group.limit || !group.usage)
            continue;
        const std::uint64_t used = *group.usage - std::min(*group.usage, group.reclaimable);
        const std::uint64_t left = *group.limit - std::min(*group.limit, used);
        result = result ? std::min(*result, left) : left;
    }
    return result;
}

MemoryReport currentMemoryReport(const std::string& root)
{
    MemoryReport report;
#if defined(CORVALEN_FUZZING)
    // Fuzzing reads no machine state: an input must cover the same code every
    // run. Its pixel limit keeps every picture small anyway.
    return report;
#endif
    const std::filesystem::path base(root);
    readMemInfo(readSmallFile(base / "proc/meminfo"), report);
    const std::string group = controlGroupPath(readSmallFile(base / "proc/self/cgroup"));
    if (group.empty())
        return report;
    // The hierarchy's root has no limit of its own; within a container it is
    // the container's group, which has. A group outside this view ("/../x")
    // is known only by the groups it lies under.
    std::vector<std::filesystem::path> folders{base / "sys/fs/cgroup"};
    for (const std::filesystem::path& part : std::filesystem::path(group).relative_path()) {
        if (part == "..")
            break;
        if (!part.empty() && part != ".")
            folders.push_back(folders.back() / part);
    }
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        report.groups.push_back(readGroup(*folder));
    return report;
}

} // namespace corvalen
