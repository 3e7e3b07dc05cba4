#pragma once

#include <functional>
#include <string>

namespace corvalen::limits {

// How a piece of work ended in a child process of its own, and the most
// memory that child ever held: a measure of one decode, untouched by what the
// test process did before.
struct ChildRun {
    std::string outcome;  // what the work returned, or why the child ended
    long peakKilobytes = 0;
};

ChildRun runInChild(const std::function<std::string()>& work);

} // namespace corvalen::limits
