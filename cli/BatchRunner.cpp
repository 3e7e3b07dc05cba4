#include "BatchRunner.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include "Error.h"
#include "Messages.h"

namespace corvalen::cli {

namespace {

// Turns rows encoded into the console's units, one picture's worth in all.
class PictureProgress {
public:
    explicit PictureProgress(Console& console) : console_(console) {}

    void rows(int encoded, int height)
    {
        if (height > 0)
            moveTo(static_cast<std::uint64_t>(encoded) * Console::unitsPerPicture / static_cast<std::uint64_t>(height));
    }
    void finished() { moveTo(Console::unitsPerPicture); }

private:
    void moveTo(std::uint64_t units)
    {
        if (units > reported_) {
            console_.advance(units - reported_);
            reported_ = units;
        }
    }

    Console& console_;
    std::uint64_t reported_ = 0;
};

// Returns whether the picture was converted.
bool runJob(const PictureJob& job, const Settings& settings, Console& console)
{
    PictureProgress progress(console);
    bool converted = false;
    try {
        const auto elapsed =
            convertPicture(job, settings.exactColumns, [&](int rows, int height) { progress.rows(rows, height); });
        if (settings.showTime)
            console.message(job.picture, std::to_string(elapsed.count()) + " ms");
        converted = true;
    } catch (const Error& error) {
        console.message(job.picture, error.what());
    } catch (const std::bad_alloc&) {
        console.message(job.picture, messages::outOfMemory);
    } catch (const std::exception& error) {
        console.message(job.picture, error.what());
    }
    progress.finished();
    return converted;
}

} // namespace

std::size_t runJobs(const std::vector<PictureJob>& jobs, const Settings& settings, Console& console)
{
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failures{0};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            if (!runJob(jobs[i], settings, console))
                ++failures;
        }
    };
    const std::size_t workers = std::min<std::size_t>(settings.jobs, jobs.size());
    {
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < workers; ++i)
            helpers.emplace_back(work);
        work();
    }
    return failures;
}

} // namespace corvalen::cli
