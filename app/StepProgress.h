#pragma once

#include "convert/ConversionService.h"

namespace corvalen::app {

class CommandWindow;

// What a step's work tells, shown on the window: the rows a conversion has
// encoded and the stages a fitting has done, each hundredth of the whole
// once (the window need not hear of every row). Each report first looks
// whether the user has cancelled the step, and then throws StepCancelled.
// Called from the step's threads, one call at a time.
class StepProgress final : public convert::ConversionListener {
public:
    explicit StepProgress(CommandWindow& window) : window_(window) {}

    void rowsEncoded(int rows, int height) override;
    void stagesFitted(int done, int total) override;

private:
    void stopIfCancelled() const;

    CommandWindow& window_;
    int rowsShown_ = -1;
    int stagesShown_ = -1;
};

} // namespace corvalen::app
