#include "cli/Converter.h"

#include <iostream>
#include <vector>

#include "cli/BatchRunner.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/MailJob.h"
#include "cli/OutputTarget.h"
#include "common/Error.h"

namespace corvalen::cli {

int runConverter(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    const ParsedCommandLine parsed = parseCommandLine(argc, argv, out, err);
    if (!parsed.settings)
        return parsed.exitStatus;
    const Settings& settings = *parsed.settings;
    if (!settings.mail.empty())
        return runMail(settings, err);

    std::vector<PictureJob> jobs;
    for (const std::string& picture : settings.pictures)
        jobs.push_back({picture, outputTargetFor(picture, settings)});

    // A progress bar only on the terminal that standard error is.
    const bool showProgress = &err == &std::cerr && progressWanted(settings.output == standardOutput);
    Console console(jobs.size(), showProgress, err);
    if (!settings.directory.empty()) {
        try {
            makeOutputFolder(settings.directory);
        } catch (const Error& error) {
            console.message(settings.directory, error.what());
            return 1;
        }
    }
    return runJobs(jobs, settings, console) == 0 ? 0 : 1;
}

} // namespace corvalen::cli
