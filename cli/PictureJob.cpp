#include "cli/PictureJob.h"

#include <unistd.h>

#include <functional>
#include <optional>

#include "cli/ConverterMessages.h"
#include "cli/LayoutNames.h"
#include "cli/OutputTarget.h"
#include "cli/PictureReport.h"
#include "common/Error.h"
#include "common/Messages.h"
#include "engine/Conversion.h"
#include "fit/BudgetSearch.h"
#include "fit/ColourQuantiser.h"
#include "fit/TableMeter.h"
#include "input/ConcurrentDecode.h"
#include "input/PictureExtension.h"
#include "input/PictureLoader.h"
#include "output/FileOutput.h"

namespace corvalen::cli {

namespace {

// The classic table draws transparent pixels in the colour they keep; the
// other layouts show the page through them.
TransparentPixels transparentIn(TableLayout layout)
{
    return layout == TableLayout::classic ? TransparentPixels::drawnAsClassic : TransparentPixels::showThePage;
}

BudgetOutcome budgetOutcome(const Raster& original, const BudgetFit& fit, const Settings& settings)
{
    const TransparentPixels transparent = transparentIn(settings.layout);
    const std::uint64_t originalColours = countColours(original, transparent);
    const std::uint64_t colours = fit.changed() ? countColours(fit.picture, transparent) : originalColours;
    return {settings.maxBytes, originalColours,          colours,
            fit.scaleEighths,  fit.closeness,            fit.changed(),
            fit.inBlocks,      fit.smallestBlock.width, fit.smallestBlock.height};
}

TableOptions tableOptionsFor(const Settings& settings)
{
    return TableOptions::checked(settings.layout, settings.scale, settings.alt);
}

// The table is written while the picture is still being decoded only where a
// decoding failure part-way still leaves the target as it was, and no byte
// budget needs the whole picture first.
bool writesWhileDecoding(const PictureJob& job, const Settings& settings)
{
    return settings.maxBytes == 0 && job.target != standardOutput && replacesOnlyWhenWhole(job.target);
}

void writeTarget(const PictureJob& job, const std::function<void(ByteSink&)>& produce)
{
    if (job.target == standardOutput)
        writeToDescriptor(STDOUT_FILENO, produce);
    else
        writeFileReplacing(job.target, produce);
}

// The budget's note, or with --report the report line.
void describe(PictureOutcome& outcome, const Settings& settings, const Raster& original,
              const std::optional<BudgetFit>& fit, const TableMeter& meter)
{
    const Raster& written = fit ? fit->picture : original;
    std::optional<BudgetOutcome> budget;
    if (fit && (fit->changed() || settings.report))
        budget = budgetOutcome(original, *fit, settings);
    if (budget && budget->changed && !settings.report)
        outcome.budgetNote = fit->inBlocks
            ? messages::budgetFittedAtDrawnSize(
                  budget->originalColours, budget->colours, static_cast<long long>(written.width()) * settings.scale,
                  static_cast<long long>(written.height()) * settings.scale,
                  static_cast<long long>(fit->smallestBlock.width) * settings.scale,
                  static_cast<long long>(fit->smallestBlock.height) * settings.scale, fit->closeness, fit->bytes)
            : messages::budgetFitted(budget->originalColours, budget->colours, fit->scaleEighths, fit->bytes);
    if (settings.report) {
        const std::uint64_t colours = budget ? budget->colours : countColours(written, transparentIn(settings.layout));
        const PictureReport report{std::string(nameOf(settings.layout)), written.width(), written.height(), settings.scale,
                                   colours, meter.cells(), meter.bytes()};
        outcome.report = reportLine(report, budget);
    }
}

} // namespace

PictureOutcome convertPicture(const PictureJob& job, const Settings& settings, const RowProgress& progress)
{
    // The table is written while the picture is decoded or after it, by the
    // target: the time is the whole of it, reading the file included, either way.
    const auto start = std::chrono::steady_clock::now();
    ConcurrentDecode decode([&](Raster& raster, RowsDecoded& told) {
        return loadPictureWith(raster, job.picture, pictureExtension(job.picture), DecodeOptions{settings.background},
                               &told);
    });
    if (!decode.awaitSize())
        throw Error(notAPicture);
    const Raster& raster = decode.raster();
    const TableOptions options = tableOptionsFor(settings);
    const bool whileDecoding = writesWhileDecoding(job, settings);
    if (!whileDecoding)
        decode.awaitRows(raster.height());

    std::optional<BudgetFit> fit;
    if (settings.maxBytes > 0)
        fit = fitToBudget(raster, options, settings.maxBytes);
    const Raster& written = fit ? fit->picture : raster;

    const RowSource source = whileDecoding ? RowSource(raster, [&](int rows) { return decode.awaitRows(rows); })
                                           : RowSource(written);
    const RowsEncoded rowsEncoded = [&](int rows) { progress(rows, written.height()); };
    // Counting cells looks at every byte: only for the report.
    TableMeter meter;
    writeTarget(job, [&](ByteSink& sink) {
        if (settings.report)
            meter = TableMeter(&sink);
        writeTable(source, options, settings.report ? static_cast<ByteSink&>(meter) : sink, rowsEncoded);
        // A table without rows to read has not waited for the decoder's end.
        decode.awaitRows(raster.height());
    });

    PictureOutcome outcome;
    outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    describe(outcome, settings, raster, fit, meter);
    if (const std::optional<int> wholeRows = decode.wholeRowsOfCut())
        outcome.cutNote = pictureCutShort(*wholeRows, raster.height());
    return outcome;
}

} // namespace corvalen::cli
