#include "cli/PictureJob.h"

#include <unistd.h>

#include "cli/ConverterMessages.h"
#include "cli/OutputTarget.h"
#include "convert/FormatNames.h"
#include "convert/ReportText.h"
#include "common/Error.h"
#include "convert/ConversionService.h"
#include "input/FileBytes.h"
#include "input/PixelLimit.h"
#include "output/FileOutput.h"

namespace corvalen::cli {

namespace {

// A file replaced only once its whole text is written, or standard output.
class JobTarget final : public convert::HtmlTarget {
public:
    explicit JobTarget(const std::string& target) : target_(target) {}

    // Where a decoding failure part-way still leaves the file as it was.
    bool takesTextWhileDecoding() const override
    {
        return target_ != standardOutput && replacesOnlyWhenWhole(target_);
    }
    void write(const std::function<void(ByteSink&)>& produce) override
    {
        if (target_ == standardOutput)
            writeToDescriptor(STDOUT_FILENO, produce);
        else
            writeFileReplacing(target_, produce);
    }

private:
    const std::string& target_;
};

convert::PictureInput pictureInput(const std::string& picture)
{
    if (picture == standardInput)
        return convert::PictureInMemory{readDescriptorBytes(STDIN_FILENO, picture, maxPictureFileBytes), std::nullopt};
    return convert::PictureFile{picture};
}

} // namespace

PictureOutcome convertPicture(const PictureJob& job, const Settings& settings, const RowProgress& progress)
{
    const convert::ConversionRequest request{pictureInput(job.picture),
                                             TableOptions::checked(settings.layout, settings.scale, settings.alt)
                                                 .withDarkGuard(settings.darkGuard),
                                             settings.background, settings.maxBytes, settings.report,
                                             settings.maxPixels == 0 ? maxPicturePixels : settings.maxPixels};
    JobTarget target(job.target);
    convert::RowsEncodedCall listener(progress);
    const std::optional<convert::ConversionOutcome> converted = convert::convertPicture(request, target, &listener);
    if (!converted)
        throw Error(convert::notAPicture);

    PictureOutcome outcome;
    outcome.elapsed = converted->elapsed;
    outcome.cutNote = convert::cutNote(*converted);
    // With --report the line tells what the budget did.
    if (settings.report)
        outcome.report = convert::reportLine(*converted);
    else
        outcome.budgetNote = convert::budgetNote(*converted);
    return outcome;
}

} // namespace corvalen::cli
