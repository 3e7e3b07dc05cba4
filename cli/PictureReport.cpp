#include "cli/PictureReport.h"

#include "common/Messages.h"

namespace corvalen::cli {

std::string reportLine(const PictureReport& report, const std::optional<BudgetOutcome>& budget)
{
    using messages::groupedNumber;
    std::string line = report.layout + ", " + std::to_string(report.width) + " x " + std::to_string(report.height);
    if (report.scale > 1)
        line += " drawn " + std::to_string(static_cast<long long>(report.width) * report.scale) + " x " +
                std::to_string(static_cast<long long>(report.height) * report.scale);
    line += ", " + groupedNumber(report.colours) + " colours, " + groupedNumber(report.cells) + " cells, " +
            groupedNumber(report.bytes) + " bytes";
    if (budget) {
        line += "; within " + groupedNumber(budget->maxBytes) + " bytes: ";
        if (!budget->changed)
            line += "as it is";
        else if (budget->inBlocks)
            line += messages::fittedAtDrawnSize(
                budget->originalColours, budget->colours, static_cast<long long>(report.width) * report.scale,
                static_cast<long long>(report.height) * report.scale,
                static_cast<long long>(budget->smallestBlockWidth) * report.scale,
                static_cast<long long>(budget->smallestBlockHeight) * report.scale, budget->closeness);
        else
            line += groupedNumber(budget->originalColours) + " colours -> " + groupedNumber(budget->colours) + ", " +
                messages::scalePercent(budget->scaleEighths) + " %, " + messages::decibels(budget->closeness);
    }
    return line;
}

} // namespace corvalen::cli
