#include "PictureJob.h"

#include <optional>

#include <unistd.h>

#include "BudgetSearch.h"
#include "ColourQuantiser.h"
#include "Conversion.h"
#include "Error.h"
#include "FileOutput.h"
#include "Messages.h"
#include "OutputTarget.h"
#include "PictureExtension.h"
#include "PictureLoader.h"
#include "PictureReport.h"
#include "TableMeter.h"

namespace corvalen::cli {

namespace {

BudgetOutcome budgetOutcome(const Raster& original, const BudgetFit& fit, std::uint64_t maxBytes)
{
    const std::uint64_t originalColours = countColours(original);
    return {maxBytes, originalColours, fit.changed() ? countColours(fit.picture) : originalColours,
            fit.scaleEighths, fit.closeness, fit.changed()};
}

} // namespace

PictureOutcome convertPicture(const PictureJob& job, const Settings& settings, const RowProgress& progress)
{
    Raster raster;
    if (!loadPicture(raster, job.picture, pictureExtension(job.picture)))
        throw Error(messages::notAPicture);

    TableOptions options;
    options.exactColumns = settings.exactColumns;

    const auto start = std::chrono::steady_clock::now();
    std::optional<BudgetFit> fit;
    if (settings.maxBytes > 0)
        fit = fitToBudget(raster, options, settings.maxBytes);
    const Raster& written = fit ? fit->picture : raster;

    options.rowsEncoded = [&](int rows) { progress(rows, written.height()); };
    // Counting cells looks at every byte: only for the report.
    TableMeter meter;
    const auto produce = [&](ByteSink& sink) {
        if (!settings.report)
            return writeTable(written, options, sink);
        meter = TableMeter(&sink);
        writeTable(written, options, meter);
    };
    if (job.target == standardOutput)
        writeToDescriptor(STDOUT_FILENO, produce);
    else
        writeFileReplacing(job.target, produce);

    PictureOutcome outcome;
    outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::optional<BudgetOutcome> budget;
    if (fit && (fit->changed() || settings.report))
        budget = budgetOutcome(raster, *fit, settings.maxBytes);
    if (budget && budget->changed && !settings.report)
        outcome.budgetNote = messages::budgetFitted(budget->originalColours, budget->colours, fit->scaleEighths, fit->bytes);
    if (settings.report) {
        const PictureReport report{layoutName(settings.exactColumns), written.width(), written.height(),
                                   budget ? budget->colours : countColours(written), meter.cells(), meter.bytes()};
        outcome.report = reportLine(report, budget);
    }
    return outcome;
}

} // namespace corvalen::cli
