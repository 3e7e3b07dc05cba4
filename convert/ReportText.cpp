#include "convert/ReportText.h"

#include "common/Messages.h"
#include "convert/LayoutNames.h"

namespace corvalen::convert {

namespace {

long long drawn(int pixels, const ConversionOutcome& outcome)
{
    return static_cast<long long>(pixels) * outcome.scale;
}

} // namespace

std::string reportLine(const ConversionOutcome& outcome)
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

std::string budgetNote(const ConversionOutcome& outcome)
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

std::string pictureCutShort(int wholeRows, int height)
{
    return "cut short: " + std::to_string(wholeRows) + " of " + std::to_string(height) +
        " rows came whole, the missing pixels are drawn white";
}

std::string cutNote(const ConversionOutcome& outcome)
{
    return outcome.wholeRowsOfCut ? pictureCutShort(*outcome.wholeRowsOfCut, outcome.pictureHeight) : std::string();
}

} // namespace corvalen::convert
