#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvalen {

// What the system reports about memory, in bytes; a field it does not report
// stays empty.
struct MemoryReport {
    std::optional<std::uint64_t> available;  // /proc/meminfo MemAvailable
    std::optional<std::uint64_t> freeSwap;   // /proc/meminfo SwapFree
    std::optional<std::uint64_t> groupLimit; // the control group's memory.max
    std::optional<std::uint64_t> groupUsage; // the control group's memory.current
};

// Reads MemAvailable and SwapFree (in kB) from the text of /proc/meminfo.
void readMemInfo(std::string_view text, MemoryReport& report);

// The most this process can still take: the memory the system has available
// plus free swap, and no more than its control group leaves. Empty when the
// system reports nothing, so nothing is refused on a guess.
std::optional<std::uint64_t> availableMemory(const MemoryReport& report);

// The report of this machine, read now.
MemoryReport currentMemoryReport();

} // namespace corvalen
