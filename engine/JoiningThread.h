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

} // namespace corvalen
