#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace corvalen::cli {

// Standard error (or the stream given), shared by the worker threads: whole message lines that never
// interleave, and, on a terminal, a progress bar below them once the work has
// gone on long enough to be worth watching. Off a terminal it prints messages only.
class Console {
public:
    static constexpr std::uint64_t unitsPerPicture = 1 << 20;

    Console(std::size_t pictures, bool showProgress, std::ostream& err);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console(); // clears the bar

    // "corvalen-convert: PATH: TEXT", control characters escaped.
    void message(const std::string& path, const std::string& text);
    // Work done, in units of which every picture has unitsPerPicture.
    void advance(std::uint64_t units) { done_.fetch_add(units, std::memory_order_relaxed); }

private:
    void drawWhileRunning();
    void drawBar();
    void eraseBar();
    void writeError(const std::string& text);

    std::ostream& err_;
    const std::uint64_t totalUnits_;
    std::atomic<std::uint64_t> done_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool barShown_ = false;
    std::jthread drawer_;
};

// Whether a progress bar belongs on standard error: it is a terminal, and the
// HTML does not go to that same terminal.
bool progressWanted(bool writingToStandardOutput);

} // namespace corvalen::cli
