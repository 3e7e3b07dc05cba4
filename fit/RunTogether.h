#pragma once

#include <cstddef>
#include <functional>

namespace corvalen {

// The most tasks fitting runs at once: the machines it serves have two
// cores or more, and every task holds a candidate picture.
inline constexpr std::size_t mostFittingThreads = 2;

// How many of count tasks to run at once on this machine.
std::size_t tasksAtOnce(std::size_t count);

// Runs task(0) to task(count - 1) at once, the first on the caller's thread,
// waits for all, and rethrows the first failure in task order.
void runTogether(std::size_t count, const std::function<void(std::size_t)>& task);

} // namespace corvalen
