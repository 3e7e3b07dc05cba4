/*
 * Estimates how many bytes this process can still take. currentMemoryReport reads /proc/meminfo
 * and, when the process has a version-2 control group line, that group's memory.max and
 * memory.current, and puts them into a MemoryReport. readMemInfo fills the meminfo half from text.
 * availableMemory then combines the fields: system headroom plus free swap, capped by what the
 * group leaves. A source that is missing or does not parse leaves its field empty rather than
 * failing.
 */
#include "input/AvailableMemory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace corvalen {

namespace {

// Leading spaces and tabs are skipped and from_chars stops at the first non-digit, so a trailing "
// kB" or newline is ignored. Blank text, text with no leading digit such as "max", or a value too
// large for 64 bits gives nullopt.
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

// "Name:   1234 kB" anywhere in text, as bytes.
std::optional<std::uint64_t> kilobytesField(std::string_view text, std::string_view name)
{
    std::size_t at = 0;
    while ((at = text.find(name, at)) != std::string_view::npos) {
        // A match counts only at the start of a line and directly before a colon, so the name
        // inside a longer field name is passed over.
        const bool startsLine = at == 0 || text[at - 1] == '\n';
        const std::size_t colon = at + name.size();
        if (startsLine && colon < text.size() && text[colon] == ':') {
            const std::optional<std::uint64_t> kilobytes = parseNumber(text.substr(colon + 1));
            // The first matching line decides: a bad or overflowing number there gives nullopt
            // without searching further.
            if (kilobytes && *kilobytes <= UINT64_MAX / 1024)
                return *kilobytes * 1024;
            return std::nullopt;
        }
        at = colon;
    }
    return std::nullopt;
}

std::string readSmallFile(const char* path)
{
    std::ifstream in(path);
    // A file that cannot be opened reads as an empty string, which every caller then parses as
    // nothing.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

void readMemInfo(std::string_view text, MemoryReport& report)
{
    report.available = kilobytesField(text, "MemAvailable");
    report.freeSwap = kilobytesField(text, "SwapFree");
}

std::optional<std::uint64_t> availableMemory(const MemoryReport& report)
{
    std::optional<std::uint64_t> result;
    // Example: 4 GiB available plus 1 GiB free swap gives 5 GiB.
    if (report.available)
        result = *report.available + report.freeSwap.value_or(0);
    if (report.groupLimit && report.groupUsage) {
        // The min keeps usage above the limit from wrapping, giving 0 instead; with limit 2 GiB
        // and usage 1.5 GiB, 0.5 GiB is left and beats the 5 GiB above. The group figure applies
        // even when meminfo gave nothing.
        const std::uint64_t left = *report.groupLimit - std::min(*report.groupLimit, *report.groupUsage);
        result = result ? std::min(*result, left) : left;
    }
    return result;
}

// The folder of this process's control group (version 2), from its "0::" line.
std::string controlGroupFolder()
{
    const std::string groups = readSmallFile("/proc/self/cgroup");
    // rfind from position 0 only tests for a prefix, so the "0::" line is found either first in
    // the file or after a newline.
    const std::size_t at = groups.rfind("0::", 0) == 0 ? 0 : groups.find("\n0::");
    if (at == std::string::npos)
        return "";
    const std::size_t start = groups.find('/', at);
    const std::size_t end = groups.find('\n', start);
    // The path after "0::" is appended to the cgroup mount point, so "0::/user.slice" becomes
    // "/sys/fs/cgroup/user.slice".
    return "/sys/fs/cgroup" + groups.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

MemoryReport currentMemoryReport()
{
    MemoryReport report;
#if defined(CORVALEN_FUZZING)
    // Fuzzing reads no machine state: an input must cover the same code every
    // run. Its pixel limit keeps every picture small anyway.
    return report;
#endif
    readMemInfo(readSmallFile("/proc/meminfo"), report);
    const std::string group = controlGroupFolder();
    // An empty folder means no version-2 line was found, and both group fields stay empty.
    if (!group.empty()) {
        // A control group without a limit says "max", which parses as nothing.
        report.groupLimit = parseNumber(readSmallFile((group + "/memory.max").c_str()));
        report.groupUsage = parseNumber(readSmallFile((group + "/memory.current").c_str()));
    }
    return report;
}

} // namespace corvalen
