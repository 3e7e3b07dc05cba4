// corvalen-convert: pictures to HTML tables from the command line.
#include <vector>

#include "cli/BatchRunner.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/OutputTarget.h"
#include "common/Error.h"
#include "input/PixelLimit.h"

int main(int argc, char** argv)
{
    using namespace corvalen::cli;
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.settings)
        return parsed.exitStatus;
    const Settings& settings = *parsed.settings;
    if (settings.maxPixels != 0)
        corvalen::lowerPixelLimit(settings.maxPixels);

    std::vector<PictureJob> jobs;
    for (const std::string& picture : settings.pictures)
        jobs.push_back({picture, outputTargetFor(picture, settings)});

    Console console(jobs.size(), progressWanted(settings.output == standardOutput));
    if (!settings.directory.empty()) {
        try {
            makeOutputFolder(settings.directory);
        } catch (const corvalen::Error& error) {
            console.message(settings.directory, error.what());
            return 1;
        }
    }
    return runJobs(jobs, settings, console) == 0 ? 0 : 1;
}
