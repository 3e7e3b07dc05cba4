#include "CommandLine.h"

#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "ConverterMessages.h"

#ifndef CORVALEN_VERSION
#define CORVALEN_VERSION "unknown"
#endif

namespace corvalen::cli {

namespace {

constexpr int usageStatus = 2;

const char* const description =
    "Converts pictures (Windows bitmaps, icons, JPEG, GIF) into HTML fragments that redraw each picture\n"
    "as one borderless table. Each picture's HTML is written beside it, under its name with \".html\"\n"
    "in place of the extension, unless -o or -d says otherwise.";

const char* const footer =
    "Examples:\n"
    "  corvalen-convert cat.gif                 writes cat.html\n"
    "  corvalen-convert -d out *.jpg *.bmp      writes out/NAME.html for each picture\n"
    "  corvalen-convert -o - logo.ico > x.html  writes to standard output\n"
    "\n"
    "Exit status: 0 when every picture was converted, 1 when any failed, 2 for bad usage.";

unsigned defaultJobs()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

int reportUsageError(const std::string& message)
{
    std::cerr << programName << ": " << escapeControlCharacters(message) << "\n"
              << "Try '" << programName << " --help' for more information.\n";
    return usageStatus;
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv)
{
    Settings settings;
    settings.jobs = defaultJobs();

    CLI::App app{description, programName};
    app.footer(footer);
    app.set_version_flag("--version", std::string(programName) + " (Corvalen) " CORVALEN_VERSION);
    app.add_option("PICTURE", settings.pictures, "Pictures to convert (.bmp, .ico, .jpg, .jpeg, .jpe, .gif)")
        ->type_name("")
        ->required();
    auto* output = app.add_option("-o,--output", settings.output, "Write the HTML to FILE (\"-\": standard output); one picture only")
                       ->option_text("FILE");
    auto* directory = app.add_option("-d,--directory", settings.directory, "Write each picture's HTML into DIR")
                          ->option_text("DIR");
    output->excludes(directory);
    app.add_option("-j,--jobs", settings.jobs, "Convert N pictures at once (default: the number of cores)")
        ->option_text("N")
        ->check(CLI::Range(1u, 1024u));
    app.add_flag("--time", settings.showTime, "Print each conversion's elapsed milliseconds on standard error");
    app.add_flag("--exact-columns", settings.exactColumns,
                 "Lay the table out for browsers to draw every pixel exactly: one-pixel\n"
                 "columns, spans cut at colspan 1000 and rowspan 65534");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return {std::nullopt, app.exit(help)};
    } catch (const CLI::CallForVersion& version) {
        return {std::nullopt, app.exit(version)};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, reportUsageError(error.what())};
    }
    if (output->count() > 0 && settings.output.empty())
        return {std::nullopt, reportUsageError(emptyOutputName)};
    if (directory->count() > 0 && settings.directory.empty())
        return {std::nullopt, reportUsageError(emptyDirectoryName)};
    if (!settings.output.empty() && settings.pictures.size() > 1)
        return {std::nullopt, reportUsageError(outputTakesOnePicture)};
    return {std::move(settings), 0};
}

} // namespace corvalen::cli
