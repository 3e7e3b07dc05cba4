/*
 * Runs a batch of picture conversions on several threads and counts the failures. Jobs are first
 * grouped by their normalised target path. Worker threads take whole groups through a shared
 * atomic counter and run the jobs of a group one after another. Each job sends its notes, errors
 * and progress to the shared console, and one failed job does not stop the others.
 */
#include "cli/BatchRunner.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <new>
#include <thread>

#include "cli/NamedPictures.h"
#include "common/Error.h"
#include "common/Messages.h"

namespace corvalen::cli {

namespace {

// Turns rows encoded into the console's units, one picture's worth in all.
class PictureProgress {
public:
    explicit PictureProgress(Console& console) : console_(console) {}

    // Rows are widened to 64 bits before the multiply so that a tall picture cannot overflow an
    // int. With 150 of 300 rows encoded, the bar moves to half of unitsPerPicture. A height of
    // zero reports nothing until finished().
    void rows(int encoded, int height)
    {
        if (height > 0)
            moveTo(static_cast<std::uint64_t>(encoded) * Console::unitsPerPicture / static_cast<std::uint64_t>(height));
    }
    void finished() { moveTo(Console::unitsPerPicture); }

private:
    // Only forward moves reach the console, as the difference from the last value, so calling
    // finished() after the rows only tops up what is left.
    void moveTo(std::uint64_t units)
    {
        if (units > reported_) {
            console_.advance(units - reported_);
            reported_ = units;
        }
    }

    Console& console_;
    // The units already sent to the console for this picture.
    std::uint64_t reported_ = 0;
};

// Returns whether the picture was converted.
bool runJob(const PictureJob& job, const NamedPictures& pictures, const Settings& settings, Console& console)
{
    PictureProgress progress(console);
    bool converted = false;
    try {
        pictures.refuseAsTarget(job);
        const PictureOutcome outcome =
            convertPicture(job, settings, [&](int rows, int height) { progress.rows(rows, height); });
        if (!outcome.cutNote.empty())
            console.message(job.picture, outcome.cutNote);
        if (!outcome.budgetNote.empty())
            console.message(job.picture, outcome.budgetNote);
        if (!outcome.report.empty())
            console.message(job.picture, outcome.report);
        if (settings.showTime)
            console.message(job.picture, std::to_string(outcome.elapsed.count()) + " ms");
        converted = true;
    } catch (const Error& error) {
        // A bad_alloc is given the fixed out-of-memory text instead of its what(), and any other
        // exception still becomes a message for this picture.
        console.message(job.picture, error.what());
    } catch (const std::bad_alloc&) {
        console.message(job.picture, std::string(messages::outOfMemory.text));
    } catch (const std::exception& error) {
        console.message(job.picture, error.what());
    }
    // Runs after a failure as well, so that every picture adds its full share to the console's
    // progress.
    progress.finished();
    return converted;
}

// Jobs writing the same file run one after another in the order given, so
// the last of them wins as it would in a loop; all other jobs run in parallel.
std::vector<std::vector<std::size_t>> groupsBySameTarget(const std::vector<PictureJob>& jobs)
{
    std::vector<std::vector<std::size_t>> groups;
    std::map<std::string, std::size_t> groupOfTarget;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // The normalising is purely textual: "out/./a.html" and "out/a.html" share a group, but a
        // relative and an absolute name for the same file do not.
        const std::string target = std::filesystem::path(jobs[i].target).lexically_normal().string();
        // On a repeated target, emplace keeps the entry that is already there, so the job joins
        // the group of the first job that named the same target.
        const auto [found, added] = groupOfTarget.emplace(target, groups.size());
        if (added)
            groups.emplace_back();
        groups[found->second].push_back(i);
    }
    return groups;
}

} // namespace

std::size_t runJobs(const std::vector<PictureJob>& jobs, const Settings& settings, Console& console)
{
    const std::vector<std::vector<std::size_t>> groups = groupsBySameTarget(jobs);
    const NamedPictures pictures(jobs);
    // Group indices are handed out by next++, so each group is taken by exactly one worker.
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failures{0};
    auto work = [&] {
        for (std::size_t g = next++; g < groups.size(); g = next++) {
            for (const std::size_t i : groups[g])
                if (!runJob(jobs[i], pictures, settings, console))
                    ++failures;
        }
    };
    // Capped at the number of groups, so no thread starts with nothing to do. The calling thread
    // is one of the workers, so only workers - 1 helpers are started. With no jobs, work() returns
    // at once.
    const std::size_t workers = std::min<std::size_t>(settings.jobs, groups.size());
    {
        // The jthreads join when this block ends, so failures is read only after every worker has
        // finished.
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < workers; ++i)
            helpers.emplace_back(work);
        work();
    }
    return failures;
}

} // namespace corvalen::cli
