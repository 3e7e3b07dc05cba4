#pragma once

#include <cstdint>

namespace corvalen {

// Refuses with "Out of memory", before any page is touched, a need of more
// bytes than the system reports available (memory, free swap, and the
// tightest limit of the process's control groups, their file cache counted
// as available).
void checkMemoryFor(std::uint64_t bytes);

} // namespace corvalen
