#include "OutputTarget.h"

#include <filesystem>

#include "PictureExtension.h"

namespace corvalen::cli {

std::string outputTargetFor(const std::string& picture, const Settings& settings)
{
    if (!settings.output.empty())
        return settings.output;
    const std::string besidePicture = htmlPathFor(picture);
    if (settings.directory.empty())
        return besidePicture;
    return (std::filesystem::path(settings.directory) / std::filesystem::path(besidePicture).filename()).string();
}

} // namespace corvalen::cli
