#include "fit/RunTogether.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/HeldCores.h"
#include "engine/JoiningThread.h"

namespace corvalen {

std::size_t tasksAtOnce(std::size_t count)
{
    return std::clamp<std::size_t>(std::min<std::size_t>(HeldCores::machineCores(), count), 1,
                                   mostFittingThreads);
}

void runTogether(std::size_t count, const std::function<void(std::size_t)>& task)
{
    std::vector<std::exception_ptr> failed(count);
    const auto guarded = [&](std::size_t i) {
        try {
            task(i);
        } catch (...) {
            failed[i] = std::current_exception();
        }
    };
    {
        const HeldCores held(count > 1 ? static_cast<unsigned>(count - 1) : 0);
        std::vector<JoiningThread> helpers;
        for (std::size_t i = 1; i <= held.count(); ++i)
            helpers.emplace_back(guarded, i);
        if (count > 0)
            guarded(0);
        for (std::size_t i = held.count() + 1; i < count; ++i)
            guarded(i);
    }
    for (const std::exception_ptr& failure : failed)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace corvalen
