#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvalen {

// One control group's memory (version 2), in bytes.
struct GroupMemory {
    std::optional<std::uint64_t> limit; // memory.max; "max" reads as none
    std::optional<std::uint64_t> usage; // memory.current, the page cache included
    // The file pages of memory.stat (active_file and inactive_file): cache
    // the kernel takes back before it refuses the group memory.
    std::uint64_t reclaimable = 0;
};

// What the system reports about memory, in bytes; a field it does not report
// stays empty.
struct MemoryReport {
    std::optional<std::uint64_t> available; // /proc/meminfo MemAvailable
    std::optional<std::uint64_t> freeSwap;  // /proc/meminfo SwapFree
    // This process's control group first, then each group above it: a limit
    // on any of them holds for the process.
    std::vector<GroupMemory> groups;
};

// Reads MemAvailable and SwapFree (in kB) from the text of /proc/meminfo.
void readMemInfo(std::string_view text, MemoryReport& report);

// The file pages (active_file plus inactive_file) in the text of a control
// group's memory.stat.
std::uint64_t reclaimableIn(std::string_view memoryStat);

// The most this process can still take: the memory the system has available
// plus free swap, and no more than the tightest of its control groups leaves
// (its limit less what it uses beyond reclaimable cache). Empty when the
// system reports nothing, so nothing is refused on a guess.
std::optional<std::uint64_t> availableMemory(const MemoryReport& report);

// The report of this machine, read now from /proc and /sys/fs/cgroup under
// root (another root serves tests with a made-up tree).
MemoryReport currentMemoryReport(const std::string& root = "/");

} // namespace corvalen
