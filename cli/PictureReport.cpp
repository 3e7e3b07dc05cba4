#include "cli/PictureReport.h"

#include "cli/ConverterMessages.h"
#include "cli/LayoutNames.h"
#include "common/Messages.h"

namespace corvalen::cli {

namespace {

long long drawn(int pixels, const convert::ConversionOutcome& outcome)
{
    return static_cast<long long>(pixels) * outcome.scale;
}

} // namespace

std::string reportLine(const convert::ConversionOutcome& outcome)
{
    using messages::groupedNumber;
    std::string line = std::string(nameOf(outcome.layout)) + ", " + std::to_string(outcome.width) + " x " +
                       std::to_string(outcome.height);
    if (outcome.scale > 1)
        line += " drawn " + std::to_string(drawn(outcome.width, outcome)) + " x " +
                std::to_string(drawn(outcome.height, outcome));
    line += ", " + groupedNumber(outcome.colours) + " colours, " + groupedNumber(outcome.cells) + " cells, " +
            groupedNumber(outcome.bytes) + " bytes";
    if (const auto& budget = outcome.budget) {
        line += "; within " + groupedNumber(budget->maxBytes) + " bytes: ";
        if (!budget->changed)
            line += "as it is";
        else if (budget->inBlocks)
            line += messages::fittedAtDrawnSize(budget->originalColours, budget->colours, drawn(outcome.width, outcome),
                                                drawn(outcome.height, outcome),
                                                drawn(budget->smallestBlockWidth, outcome),
                                                drawn(budget->smallestBlockHeight, outcome), budget->closeness);
        else
            line += groupedNumber(budget->originalColours) + " colours -> " + groupedNumber(budget->colours) + ", " +
                messages::scalePercent(budget->scaleEighths) + " %, " + messages::decibels(budget->closeness);
    }
    return line;
}

std::string budgetNote(const convert::ConversionOutcome& outcome)
{
    const auto& budget = outcome.budget;
    if (!budget || !budget->changed)
        return {};
    if (budget->inBlocks)
        return messages::budgetFittedAtDrawnSize(
            budget->originalColours, budget->colours, drawn(outcome.width, outcome), drawn(outcome.height, outcome),
            drawn(budget->smallestBlockWidth, outcome), drawn(budget->smallestBlockHeight, outcome), budget->closeness,
            budget->bytes);
    return messages::budgetFitted(budget->originalColours, budget->colours, budget->scaleEighths, budget->bytes);
}

std::string cutNote(const convert::ConversionOutcome& outcome)
{
    return outcome.wholeRowsOfCut ? pictureCutShort(*outcome.wholeRowsOfCut, outcome.pictureHeight) : std::string();
}

} // namespace corvalen::cli
