#include "fit/FitProgress.h"

namespace corvalen {

void FitStages::plan(int stages)
{
    const std::lock_guard lock(mutex_);
    total_ += stages;
}

void FitStages::measuring()
{
    const std::lock_guard lock(mutex_);
    tellLocked();
}

void FitStages::stageDone()
{
    const std::lock_guard lock(mutex_);
    ++done_;
    tellLocked();
}

// Under the lock, so that the progress hears one call at a time and never a
// count going back.
void FitStages::tellLocked()
{
    if (progress_)
        progress_(done_, total_);
}

} // namespace corvalen
