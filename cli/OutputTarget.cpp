#include "cli/OutputTarget.h"

#include <filesystem>

#include "cli/ConverterMessages.h"
#include "convert/HtmlName.h"

namespace corvalen::cli {

std::string outputTargetFor(const std::string& picture, const Settings& settings)
{
    if (!settings.output.empty())
        return settings.output;
    if (picture == standardInput)
        return standardOutput;
    const std::string besidePicture = convert::htmlPathFor(picture);
    if (settings.directory.empty())
        return besidePicture;
    return (std::filesystem::path(settings.directory) / std::filesystem::path(besidePicture).filename()).string();
}

void makeOutputFolder(const std::string& directory)
{
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error)
        throw cannotCreateFolder(error.message());
}

} // namespace corvalen::cli
