#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace corvalen {

// Told how far fitting a budget has come: `done` of its `total` stages (the
// picture measured as it is, the rectangles grown, each palette and each
// size tried). Called before every candidate is measured, so often enough to
// stop by: an exception it throws ends the fitting and comes out of
// fitToBudget. Calls come from the fitting's threads, one at a time.
using FitProgress = std::function<void(int done, int total)>;

// The stages of one fitting, told to its progress (an empty one hears
// nothing). Safe to use from the fitting's threads.
class FitStages {
public:
    explicit FitStages(FitProgress progress) : progress_(std::move(progress)) {}

    // More stages lie ahead.
    void plan(int stages);
    // A candidate is about to be measured: the progress hears where the fitting stands.
    void measuring();
    // A stage is over.
    void stageDone();

private:
    void tellLocked();

    FitProgress progress_;
    std::mutex mutex_;
    int done_ = 0;
    int total_ = 0;
};

} // namespace corvalen
