#include "cli/Console.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "cli/CommandLine.h"
#include "cli/ConverterMessages.h"

namespace corvalen::cli {

namespace {

using namespace std::chrono_literals;

// Short work finishes before this and never shows a bar.
constexpr auto quietPeriod = 500ms;
constexpr auto redrawPeriod = 100ms;
constexpr int barWidth = 40;

} // namespace

Console::Console(std::size_t pictures, bool showProgress, std::ostream& err)
    : err_(err), totalUnits_(pictures * unitsPerPicture)
{
    if (showProgress && pictures > 0)
        drawer_ = std::jthread([this] { drawWhileRunning(); });
}

Console::~Console()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (drawer_.joinable())
        drawer_.join();
    std::lock_guard lock(mutex_);
    eraseBar();
}

void Console::message(const std::string& path, const std::string& text)
{
    std::lock_guard lock(mutex_);
    const bool barWasShown = barShown_;
    eraseBar();
    writeError(std::string(programName) + ": " + escapeControlCharacters(path) + ": " + escapeControlCharacters(text) + "\n");
    if (barWasShown)
        drawBar();
}

void Console::drawWhileRunning()
{
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, quietPeriod, [this] { return stopping_; }))
        return;
    do
        drawBar();
    while (!wake_.wait_for(lock, redrawPeriod, [this] { return stopping_; }));
}

// Called with the mutex held.
void Console::drawBar()
{
    const std::uint64_t done = std::min(done_.load(std::memory_order_relaxed), totalUnits_);
    const int filled = static_cast<int>(done * barWidth / totalUnits_);
    const int percent = static_cast<int>(done * 100 / totalUnits_);
    const std::uint64_t pictures = totalUnits_ / unitsPerPicture;
    const std::uint64_t finished = done / unitsPerPicture;
    char counts[64];
    std::snprintf(counts, sizeof counts, "] %3d%%  %llu/%llu", percent, static_cast<unsigned long long>(finished),
                  static_cast<unsigned long long>(pictures));
    writeError("\r[" + std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(barWidth - filled), ' ') + counts);
    barShown_ = true;
}

// Called with the mutex held.
void Console::eraseBar()
{
    if (!barShown_)
        return;
    writeError("\r\033[K");
    barShown_ = false;
}

void Console::writeError(const std::string& text)
{
    err_.write(text.data(), static_cast<std::streamsize>(text.size()));
    err_.flush();
}

bool progressWanted(bool writingToStandardOutput)
{
    if (!::isatty(STDERR_FILENO))
        return false;
    return !(writingToStandardOutput && ::isatty(STDOUT_FILENO));
}

} // namespace corvalen::cli
