#include "app/StepProgress.h"

#include <cstdint>

#include "app/CommandWindow.h"
#include "app/StepCancelled.h"

namespace corvalen::app {

namespace {

// Whether `done` of `total` makes a hundredth not shown yet; `shown` keeps
// the last one shown.
bool newHundredth(int done, int total, int& shown)
{
    const int hundredths = total > 0 ? static_cast<int>(std::int64_t{done} * 100 / total) : 100;
    if (hundredths == shown)
        return false;
    shown = hundredths;
    return true;
}

} // namespace

void StepProgress::rowsEncoded(int rows, int height)
{
    stopIfCancelled();
    if (newHundredth(rows, height, rowsShown_))
        window_.showRowsEncoded(rows, height);
}

void StepProgress::stagesFitted(int done, int total)
{
    stopIfCancelled();
    if (newHundredth(done, total, stagesShown_))
        window_.showStagesFitted(done, total);
}

void StepProgress::stopIfCancelled() const
{
    if (window_.cancelAsked())
        throw StepCancelled();
}

} // namespace corvalen::app
