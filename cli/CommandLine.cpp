#include "CommandLine.h"

#include <iostream>
#include <map>
#include <thread>

#include <CLI/CLI.hpp>

#include "Messages.h"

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

const std::map<std::string, TableLayout> layoutNames = {
    {"classic", TableLayout::classic},
    {"exact", TableLayout::exact},
    {"compact", TableLayout::compact},
    {"email", TableLayout::email},
};

int reportUsageError(const std::string& message)
{
    std::cerr << programName << ": " << message << "\n"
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
                          ->option_text("DIR")
                          ->check(CLI::ExistingDirectory);
    output->excludes(directory);
    app.add_option("-j,--jobs", settings.jobs, "Convert N pictures at once (default: the number of cores)")
        ->option_text("N")
        ->check(CLI::Range(1u, 1024u));
    app.add_flag("--time", settings.showTime, "Print each conversion's elapsed milliseconds on standard error");
    std::string layoutName;
    auto* layout = app.add_option("--layout", layoutName,
                                  "How the table is laid out (default: classic):\n"
                                  "  classic  the table as it always was\n"
                                  "  exact    one-pixel columns, spans cut at colspan 1000 and rowspan\n"
                                  "           65534: browsers draw every pixel exactly\n"
                                  "  compact  the smallest fragment browsers draw exactly\n"
                                  "  email    for HTML mail: exact in mail readers, Outlook included")
                       ->option_text("LAYOUT")
                       ->check([](const std::string& name) {
                           return layoutNames.contains(name) ? std::string() : messages::unknownLayout(name);
                       });
    bool exactColumns = false;
    app.add_flag("--exact-columns", exactColumns, "The same as --layout exact")->excludes(layout);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return {std::nullopt, app.exit(help)};
    } catch (const CLI::CallForVersion& version) {
        return {std::nullopt, app.exit(version)};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, reportUsageError(error.what())};
    }
    if (!layoutName.empty())
        settings.layout = layoutNames.at(layoutName);
    if (exactColumns)
        settings.layout = TableLayout::exact;
    if (!settings.output.empty() && settings.pictures.size() > 1)
        return {std::nullopt, reportUsageError(messages::outputTakesOnePicture)};
    return {std::move(settings), 0};
}

} // namespace corvalen::cli
