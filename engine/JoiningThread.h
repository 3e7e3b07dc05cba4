#pragma once

#include <thread>
#include <utility>

namespace corvalen {

// A thread joined when it goes out of scope, so that no path (an exception
// included) leaves it running. std::jthread does the same, but not every
// standard library in use has it (libc++ 14 for WebAssembly does not).
class JoiningThread {
public:
    template <class Function, class... Arguments>
    explicit JoiningThread(Function&& function, Arguments&&... arguments)
        : thread_(std::forward<Function>(function), std::forward<Arguments>(arguments)...)
    {
    }
    JoiningThread(JoiningThread&&) noexcept = default;
    JoiningThread& operator=(JoiningThread&&) = delete;
    ~JoiningThread()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};

// Threads that may run beside the caller's, counting it: 1 where the engine is
// built to keep to the caller's thread (the fuzz targets, so that an input
// covers the same code every run; WebAssembly, built without threads).
inline unsigned usableCores()
{
#if defined(CORVALEN_ENGINE_ONE_THREAD)
    return 1;
#else
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
#endif
}

} // namespace corvalen
