#include "CommandLine.h"

#include <charconv>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "ColourArgument.h"
#include "ConverterMessages.h"
#include "ImageLabel.h"
#include "LayoutNames.h"

#ifndef CORVALEN_VERSION
#define CORVALEN_VERSION "unknown"
#endif

namespace corvalen::cli {

namespace {

constexpr int usageStatus = 2;

const char* const description =
    "Converts pictures (Windows bitmaps, icons, JPEG, GIF, PNG) into HTML fragments that redraw each picture\n"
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

// Decimal digits only, no sign or spaces, above 0 and within 64 bits.
std::optional<std::uint64_t> positiveWholeNumber(const std::string& text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0)
        return std::nullopt;
    return value;
}

// A whole number from 1 to maxScale, as positiveWholeNumber reads it.
std::optional<int> scaleNamed(const std::string& text)
{
    const std::optional<std::uint64_t> number = positiveWholeNumber(text);
    if (!number || *number > maxScale)
        return std::nullopt;
    return static_cast<int>(*number);
}

// What is wrong with --scale and --alt as given, if anything.
std::optional<std::string> scaleOrAltProblem(const Settings& settings, bool altGiven)
{
    if (settings.scale > 1 && settings.layout == TableLayout::classic)
        return classicScale;
    if (altGiven && settings.alt.find_first_not_of(" \t\r\n") == std::string::npos)
        return emptyAlt;
    if (!isUtf8(settings.alt))
        return altNotUtf8;
    return std::nullopt;
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv)
{
    Settings settings;
    settings.jobs = defaultJobs();

    CLI::App app{description, programName};
    app.footer(footer);
    app.set_version_flag("--version", std::string(programName) + " (Corvalen) " CORVALEN_VERSION);
    app.add_option("PICTURE", settings.pictures, "Pictures to convert (.bmp, .ico, .jpg, .jpeg, .jpe, .gif, .png)")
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
                           return layoutNamed(name) ? std::string() : unknownLayout(name);
                       });
    bool exactColumns = false;
    app.add_flag("--exact-columns", exactColumns, "The same as --layout exact")->excludes(layout);
    std::string maxBytes;
    auto* maxBytesOption =
        app.add_option("--max-bytes", maxBytes,
                       "Keep each HTML within N bytes: fewer colours first, then a smaller picture,\n"
                       "whichever stays closest to the original; a picture that cannot fit fails\n"
                       "(default for --layout email: 80000)")
            ->option_text("N");
    std::string maxPixels;
    auto* maxPixelsOption =
        app.add_option("--max-pixels", maxPixels,
                       "Refuse pictures of more than N pixels (default and most: 1073741824, 32768 x 32768)")
            ->option_text("N");
    std::string scale;
    auto* scaleOption = app.add_option("--scale", scale,
                                       "Draw every pixel as an N x N square, N up to 16 (exact, compact and\n"
                                       "email layouts; the table's cells stay the same)")
                            ->option_text("N");
    auto* altOption = app.add_option("--alt", settings.alt,
                                     "Announce the picture to screen readers as one image described by TEXT\n"
                                     "(without it the exact, compact and email tables are marked as layout,\n"
                                     "so that screen readers skip them)")
                          ->option_text("TEXT");
    app.add_flag("--report", settings.report,
                 "Print a line per picture on standard error: layout, size, colours, cells, bytes");
    std::string background;
    auto* backgroundOption =
        app.add_option("--background", background,
                       "Flatten transparent pictures (GIF, icon, PNG) onto COLOUR, given as #RRGGBB or\n"
                       "#RGB (the # optional; quote it in a shell). Without it, the exact, compact\n"
                       "and email layouts let the page show through transparent pixels, and partly\n"
                       "transparent ones are blended onto white")
            ->option_text("COLOUR");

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
    const auto readPositive = [](const CLI::Option* option, const std::string& text, const char* unit,
                                 std::uint64_t& value) -> std::optional<std::string> {
        if (option->count() == 0)
            return std::nullopt;
        const std::optional<std::uint64_t> number = positiveWholeNumber(text);
        if (!number)
            return notAPositiveWholeNumber(option->get_name(), unit, text);
        value = *number;
        return std::nullopt;
    };
    for (const auto& problem : {readPositive(maxBytesOption, maxBytes, "bytes", settings.maxBytes),
                                readPositive(maxPixelsOption, maxPixels, "pixels", settings.maxPixels)})
        if (problem)
            return {std::nullopt, reportUsageError(*problem)};
    if (backgroundOption->count() > 0) {
        settings.background = colourArgument(background);
        if (!settings.background)
            return {std::nullopt, reportUsageError(notAColour(backgroundOption->get_name(), background))};
    }
    if (!layoutName.empty())
        settings.layout = *layoutNamed(layoutName);
    if (exactColumns)
        settings.layout = TableLayout::exact;
    if (scaleOption->count() > 0) {
        const std::optional<int> number = scaleNamed(scale);
        if (!number)
            return {std::nullopt, reportUsageError(notAScale(scale, maxScale))};
        settings.scale = *number;
    }
    if (const std::optional<std::string> problem = scaleOrAltProblem(settings, altOption->count() > 0))
        return {std::nullopt, reportUsageError(*problem)};
    // Mail readers clip long messages: the email layout keeps a budget unless one is given.
    if (settings.layout == TableLayout::email && settings.maxBytes == 0)
        settings.maxBytes = emailDefaultMaxBytes;
    if (!settings.output.empty() && settings.pictures.size() > 1)
        return {std::nullopt, reportUsageError(outputTakesOnePicture)};
    return {std::move(settings), 0};
}

} // namespace corvalen::cli
