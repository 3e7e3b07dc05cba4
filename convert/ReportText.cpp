#include "convert/ReportText.h"

#include "common/Messages.h"
#include "convert/LayoutNames.h"

namespace corvalen::convert {

namespace {

using messages::groupedNumber;

long long drawn(int pixels, const ConversionOutcome& outcome)
{
    return static_cast<long long>(pixels) * outcome.scale;
}

std::string size(long long width, long long height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// What the budget changed, its closeness told at the size drawn only:
// "4 318 colours -> 48, 100 %" or "4 318 colours -> 48, drawn 480 x 360,
// smallest block 2 x 3, 35.3 dB".
std::string budgetChange(const ConversionOutcome& outcome, const BudgetOutcome& budget)
{
    if (!budget.inBlocks)
        return colourChange(budget) + ", " + messages::scalePercent(budget.scaleEighths) + " %";
    return colourChange(budget) + ", drawn " + size(drawn(outcome.width, outcome), drawn(outcome.height, outcome)) +
        ", smallest block " +
        size(drawn(budget.smallestBlockWidth, outcome), drawn(budget.smallestBlockHeight, outcome)) + ", " +
        messages::decibels(budget.closeness);
}

} // namespace

std::string counted(std::uint64_t number, const char* noun)
{
    return groupedNumber(number) + ' ' + noun + (number == 1 ? "" : "s");
}

// Fitting merges pixels (shrinking the picture, or drawing a block in one
// colour), and a merged pixel takes the blend of their colours: a picture of
// few colours can come out with more, which the line says rather than leave
// it looking like a fault.
std::string colourChange(const BudgetOutcome& budget)
{
    std::string change = counted(budget.originalColours, "colour") + " -> " + groupedNumber(budget.colours);
    if (budget.colours > budget.originalColours)
        change += " (" + std::string(newColoursBlended) + ")";
    return change;
}

std::string reportLine(const ConversionOutcome& outcome)
{
    std::string line = std::string(nameOf(outcome.layout)) + ", " + size(outcome.width, outcome.height);
    if (outcome.scale > 1)
        line += " drawn " + size(drawn(outcome.width, outcome), drawn(outcome.height, outcome));
    line += ", " + counted(outcome.colours, "colour") + ", " + counted(outcome.cells, "cell") + ", " +
            counted(outcome.bytes, "byte");
    if (const auto& budget = outcome.budget) {
        line += "; within " + counted(budget->maxBytes, "byte") + ": ";
        if (!budget->changed)
            line += "as it is";
        else if (budget->inBlocks)
            line += budgetChange(outcome, *budget);
        else
            line += budgetChange(outcome, *budget) + ", " + messages::decibels(budget->closeness);
    }
    return line;
}

std::string budgetNote(const ConversionOutcome& outcome)
{
    const auto& budget = outcome.budget;
    if (!budget || !budget->changed)
        return {};
    return budgetChange(outcome, *budget) + ", " + counted(budget->bytes, "byte");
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
