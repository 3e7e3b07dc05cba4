#include "cli/PictureReport.h"

#include <cmath>
#include <cstdio>

#include "common/Messages.h"

namespace corvalen::cli {

namespace {

std::string decibels(double closeness)
{
    if (std::isinf(closeness))
        return "identical";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", closeness);
    return text;
}

} // namespace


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
        line += budget->changed ? groupedNumber(budget->originalColours) + " colours -> " +
                                      groupedNumber(budget->colours) + ", " +
                                      messages::scalePercent(budget->scaleEighths) + " %, " + decibels(budget->closeness)
                                : "as it is";
    }
    return line;
}

} // namespace corvalen::cli
