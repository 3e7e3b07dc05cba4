#include "engine/HeldCores.h"

#include <algorithm>
#include <atomic>
#include <thread>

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
#else
    return std::max(1u, std::thread::hardware_concurrency());
#endif
}

unsigned HeldCores::engineHelpers()
{
    return machineCores() - 1;
}

HeldCores::HeldCores(unsigned wanted) : count_(0)
{
    std::atomic<unsigned>& cores = freeCores();
    unsigned available = cores.load();
    do
        count_ = std::min(wanted, available);
    while (!cores.compare_exchange_weak(available, available - count_));
}

HeldCores::~HeldCores()
{
    freeCores() += count_;
}

} // namespace corvalen
