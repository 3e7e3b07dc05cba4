/*
 * Keeps one process-wide atomic count of free cores, starting at machineCores(); each HeldCores
 * takes what it can when built and gives it back when destroyed.
 */
#include "engine/HeldCores.h"

#include <algorithm>
#include <atomic>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace corvalen {

namespace {

std::atomic<unsigned>& freeCores()
{
    static std::atomic<unsigned> cores{HeldCores::machineCores()};
    return cores;
}

} // namespace

unsigned HeldCores::machineCores()
{
#if defined(CORVALEN_ENGINE_ONE_THREAD)
    return 1;
#elif defined(__linux__)
    // The cores this process may run on (taskset, a container's cpuset), not
    // every core of the machine.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
#else
    return std::max(1u, std::thread::hardware_concurrency());
#endif
}

unsigned HeldCores::engineHelpers()
{
    // machineCores() is at least 1, so this never wraps.
    return machineCores() - 1;
}

HeldCores::HeldCores(unsigned wanted) : count_(0)
{
    std::atomic<unsigned>& cores = freeCores();
    unsigned available = cores.load();
    // A failed compare-exchange reloads available, so count_ is recomputed against the fresh value
    // and the free count never drops below zero.
    do
        count_ = std::min(wanted, available);
    while (!cores.compare_exchange_weak(available, available - count_));
}

HeldCores::~HeldCores()
{
    freeCores() += count_;
}

} // namespace corvalen
