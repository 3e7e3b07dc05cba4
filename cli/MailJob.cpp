#include "cli/MailJob.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <new>

#include "cli/Console.h"
#include "cli/ConverterMessages.h"
#include "cli/OutputTarget.h"
#include "common/Messages.h"
#include "convert/mail/ImageSource.h"
#include "convert/mail/MailConversion.h"
#include "convert/mail/MailReport.h"
#include "input/FileBytes.h"
#include "output/FileOutput.h"

namespace corvalen::cli {

namespace {

namespace fs = std::filesystem;

// Beside the template: news.html gives news.mail.html.
std::string defaultMailTarget(const std::string& templatePath)
{
    fs::path target(templatePath);
    target.replace_extension(".mail.html");
    return target.string();
}

std::string mailTarget(const Settings& settings)
{
    if (!settings.output.empty())
        return settings.output;
    return settings.mail == standardInput ? std::string(standardOutput) : defaultMailTarget(settings.mail);
}

std::string templateFolder(const std::string& templatePath)
{
    if (templatePath == standardInput)
        return ".";
    const fs::path folder = fs::path(templatePath).parent_path();
    return folder.empty() ? "." : folder.string();
}

bool sameFile(const struct stat& a, const std::string& path)
{
    struct stat b {};
    return ::stat(path.c_str(), &b) == 0 && S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writing the mail over its template or a picture it shows would destroy
// what it is made from.
void refuseTarget(const std::string& target, const Settings& settings, const std::string& html)
{
    struct stat file {};
    const bool toStandardOutput = target == standardOutput;
    if (!(toStandardOutput ? ::fstat(STDOUT_FILENO, &file) == 0 : ::stat(target.c_str(), &file) == 0) ||
        !S_ISREG(file.st_mode))
        return;
    const std::string shown = toStandardOutput ? "(standard output)" : target;
    struct stat input {};
    if (settings.mail == standardInput ? ::fstat(STDIN_FILENO, &input) == 0 && input.st_dev == file.st_dev &&
                                             input.st_ino == file.st_ino
                                       : sameFile(file, settings.mail))
        throw outputIsTheTemplate(shown);
    const fs::path folder(templateFolder(settings.mail));
    for (const std::string& picture : convert::localPicturePaths(html)) {
        const fs::path path(picture);
        if (sameFile(file, (path.is_absolute() ? path : folder / path).string()))
            throw outputIsAPictureOfTheMail(shown, picture);
    }
}

std::string templateBytes(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = path == standardInput
        ? readDescriptorBytes(STDIN_FILENO, path, maxPictureFileBytes)
        : readPictureFile(path);
    return {bytes.begin(), bytes.end()};
}

// The fitting's stages as the console's bar: each picture's fittings count
// for a share that shrinks as they go on, so the bar only moves forward.
class FittingProgress final : public convert::ConversionListener {
public:
    explicit FittingProgress(Console& console) : console_(console) {}
    void stagesFitted(int done, int total) override
    {
        const std::uint64_t units = Console::unitsPerPicture * static_cast<std::uint64_t>(done) /
                                    static_cast<std::uint64_t>(total + 1);
        if (units > reported_) {
            console_.advance(units - reported_);
            reported_ = units;
        }
    }

private:
    Console& console_;
    std::uint64_t reported_ = 0;
};

void writeMail(const std::string& target, const std::string& html)
{
    const auto produce = [&](ByteSink& sink) { sink.write(html); };
    if (target == standardOutput)
        writeToDescriptor(STDOUT_FILENO, produce);
    else
        writeFileReplacing(target, produce);
}

void tell(const convert::MailOutcome& mail, const Settings& settings, Console& console)
{
    const std::vector<std::string> lines = convert::mailPictureLines(mail);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (settings.report || !mail.pictures[i].leftAlone.empty() || mail.pictures[i].outcome.wholeRowsOfCut)
            console.message(settings.mail, lines[i]);
    if (settings.report)
        console.message(settings.mail, convert::mailTotalLine(mail));
}

} // namespace

int runMail(const Settings& settings, std::ostream& err)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string target = mailTarget(settings);
    const bool showProgress = &err == &std::cerr && progressWanted(target == standardOutput);
    Console console(1, showProgress, err);
    try {
        const std::string html = templateBytes(settings.mail);
        refuseTarget(target, settings, html);
        const convert::FilesInFolder files(templateFolder(settings.mail));
        convert::MailRequest request{html, &files,
                                     TableOptions::checked(settings.layout, settings.scale)
                                         .withDarkGuard(settings.darkGuard),
                                     settings.maxBytes, settings.maxPixels == 0 ? maxPicturePixels : settings.maxPixels};
        FittingProgress progress(console);
        const convert::MailOutcome mail = convert::convertMail(request, &progress);
        writeMail(target, mail.html);
        tell(mail, settings, console);
    } catch (const Error& error) {
        console.message(settings.mail, error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        console.message(settings.mail, std::string(messages::outOfMemory.text));
        return 1;
    }
    if (settings.showTime)
        console.message(settings.mail, std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          std::chrono::steady_clock::now() - start)
                                                          .count()) +
                                           " ms");
    return 0;
}

} // namespace corvalen::cli
