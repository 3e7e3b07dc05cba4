#include "app/LayoutSave.h"

#include <functional>
#include <optional>

#include "app/StepProgress.h"
#include "convert/ConversionService.h"
#include "convert/OptionRules.h"
#include "convert/ReportText.h"
#include "output/FileOutput.h"

namespace corvalen::app {

namespace {

// A file replaced only once its whole text is written.
class FileTarget final : public convert::HtmlTarget {
public:
    explicit FileTarget(const std::string& path) : path_(path) {}
    void write(const std::function<void(ByteSink&)>& produce) override { writeFileReplacing(path_, produce); }

private:
    const std::string& path_;
};

} // namespace

std::string saveInLayout(const Raster& picture, TableLayout layout, const std::string& path, StepProgress& progress)
{
    convert::ConversionRequest request{convert::FinishedRaster{&picture}, TableOptions(layout)};
    request.maxBytes = convert::defaultMaxBytes(layout);
    FileTarget file(path);
    const std::optional<convert::ConversionOutcome> outcome = convert::convertPicture(request, file, &progress);
    return outcome ? convert::budgetNote(*outcome) : std::string();
}

} // namespace corvalen::app
