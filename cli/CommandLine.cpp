/*
 * Declares the converter's command line with CLI11, parses it and turns it into Settings. Options
 * are declared in three groups. Some write straight into Settings; others are kept as raw texts
 * and Option pointers in CommandLineOptions. Before CLI11 parses, a scan rejects "--name=" with
 * nothing after the "=". After parsing, settle checks how the options combine and passes the
 * conversion texts through the rules shared by every front end, copying the checked values into
 * Settings. The result is either the settings with status 0, or no settings with a status: 2 for
 * bad usage, or CLI11's own status for help and version.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "cli/ConverterMessages.h"
#include "cli/OutputTarget.h"
#include "convert/FormatNames.h"
#include "convert/LayoutNames.h"
#include "convert/OptionRules.h"
#include "convert/mail/MailOptions.h"

#ifndef CORVALEN_VERSION
#define CORVALEN_VERSION "unknown"
#endif

namespace corvalen::cli {

namespace {

// Matches the exit status the footer promises for bad usage.
constexpr int usageStatus = 2;

std::string description()
{
    return "Converts pictures (" + convert::pictureKindList() +
        ") into HTML fragments that redraw each picture\n"
        "as one borderless table. Each picture's HTML is written beside it, under its name with \".html\"\n"
        "in place of the extension, unless -o or -d says otherwise.";
}

const char* const footer =
    "Examples:\n"
    "  corvalen-convert cat.gif                 writes cat.html\n"
    "  corvalen-convert -d out *.jpg *.bmp      writes out/NAME.html for each picture\n"
    "  corvalen-convert -o - logo.ico > x.html  writes to standard output\n"
    "  corvalen-convert --mail news.html -o mail.html\n"
    "                                           every picture news.html shows, as tables in one\n"
    "                                           mail of at most 102 000 bytes\n"
    "\n"
    "Exit status: 0 when every picture was converted, 1 when any failed, 2 for bad usage.";

unsigned defaultJobs()
{
    // hardware_concurrency() may return 0 when the count is unknown; max keeps the default at one
    // job or more.
    return std::max(1u, std::thread::hardware_concurrency());
}


// Control characters in the message, which may quote user arguments such as file names, are
// escaped before they reach the terminal. The usage status is returned so that callers can pass it
// on directly.
int reportUsageError(std::ostream& err, const std::string& message)
{
    err << programName << ": " << escapeControlCharacters(message) << "\n"
              << "Try '" << programName << " --help' for more information.\n";
    return usageStatus;
}

// The options as CLI11 reads them, checked once the command line is parsed.
struct CommandLineOptions {
    CLI::Option* output = nullptr;
    CLI::Option* directory = nullptr;
    std::string layout;
    bool exactColumns = false;
    CLI::Option* maxBytes = nullptr;
    std::string maxBytesText;
    CLI::Option* maxPixels = nullptr;
    std::string maxPixelsText;
    CLI::Option* scale = nullptr;
    std::string scaleText;
    CLI::Option* alt = nullptr;
    CLI::Option* background = nullptr;
    std::string backgroundText;
    CLI::Option* mail = nullptr;
};

void addWhereOptions(CLI::App& app, Settings& settings, CommandLineOptions& texts)
{
    app.add_option("PICTURE", settings.pictures, "Pictures to convert (" + convert::pictureExtensionList() +
                                                      "; - reads one from standard input)")
        ->type_name("");
    texts.output = app.add_option("-o,--output", settings.output,
                                  "Write the HTML to FILE (\"-\": standard output); one picture only")
                       ->option_text("FILE");
    texts.directory =
        app.add_option("-d,--directory", settings.directory, "Write each picture's HTML into DIR")->option_text("DIR");
    // Giving both -o and -d is a CLI11 parse error and so exits with the usage status.
    texts.output->excludes(texts.directory);
    // The range check keeps jobs at 1 or more, so runJobs always has at least one worker for a
    // non-empty batch.
    app.add_option("-j,--jobs", settings.jobs,
                   "Convert N pictures at once (default: the number of cores; the jobs and\n"
                   "the threads that encode a picture's rows share the cores)")
        ->option_text("N")
        ->check(CLI::Range(1u, 1024u));
    app.add_flag("--time", settings.showTime, "Print each conversion's elapsed milliseconds on standard error: reading\n"
                 "and decoding the picture, fitting a budget, encoding and writing the HTML");
    app.add_flag("--report", settings.report,
                 "Print a line per picture on standard error: layout, size, colours, cells, bytes");
    texts.mail = app.add_option("--mail", settings.mail,
                                "Make a mail of the HTML TEMPLATE: every <img> of a local picture or a\n"
                                "data: URI becomes its table, drawn at the size the template shows it,\n"
                                "the whole mail within --max-bytes (default 102000) and in the email\n"
                                "layout unless --layout says otherwise; everything else stays byte for\n"
                                "byte. Written to -o FILE, by default beside the template as NAME.mail.html")
                     ->option_text("TEMPLATE");
    // Whether --mail was given together with pictures is checked later, in settle.
    texts.mail->excludes(texts.directory);
}

void addTableOptions(CLI::App& app, Settings& settings, CommandLineOptions& texts)
{
    auto* layout = app.add_option("--layout", texts.layout,
                                  "How the table is laid out (default: compact):\n"
                                  "  classic  the desktop program's table; browsers draw long runs wrongly\n"
                                  "  exact    one-pixel columns, spans cut at colspan 1000 and rowspan\n"
                                  "           65534: browsers draw every pixel exactly\n"
                                  "  compact  the smallest fragment browsers draw exactly (the default)\n"
                                  "  email    for HTML mail: exact in mail readers, Outlook included")
                       ->option_text("LAYOUT")
                       ->check([](const std::string& name) {
                           // CLI11 treats an empty string from a check as acceptance and any other
                           // string as the error to report.
                           return convert::layoutNamed(name) ? std::string() : convert::unknownLayout(name);
                       });
    // The two options are rejected together even when they agree, for example "--layout exact
    // --exact-columns".
    app.add_flag("--exact-columns", texts.exactColumns, "The same as --layout exact")->excludes(layout);
    texts.scale = app.add_option("--scale", texts.scaleText,
                                 "Draw every pixel as an N x N square, N up to 16 (exact, compact and\n"
                                 "email layouts; the table's cells stay the same)")
                      ->option_text("N");
    texts.alt = app.add_option("--alt", settings.alt,
                               "Announce the picture to screen readers as one image described by TEXT\n"
                               "(without it the exact, compact and email tables are marked as layout,\n"
                               "so that screen readers skip them)")
                    ->option_text("TEXT");
    texts.background = app.add_option("--background", texts.backgroundText,
                                      // The kinds that may hold transparency, named by hand.
                                      "Flatten transparent pictures (GIF, icon, PNG) onto COLOUR, given as #RRGGBB or\n"
                                      "#RGB (the # optional; quote it in a shell). Without it, the exact, compact\n"
                                      "and email layouts let the page show through transparent pixels, and partly\n"
                                      "transparent ones are blended onto white")
                           ->option_text("COLOUR");
    // The "{false}" suffix makes CLI11 store false in settings.darkGuard when the flag is given.
    app.add_flag("--no-dark-guard{false}", settings.darkGuard,
                 "Leave out the declaration that keeps the exact, compact and email tables'\n"
                 "colours when a mail reader or browser darkens the page (24 to 26 bytes a table)");
}

void addLimitOptions(CLI::App& app, CommandLineOptions& texts)
{
    texts.maxBytes = app.add_option("--max-bytes", texts.maxBytesText,
                                    "Keep each HTML within N bytes: fewer colours first, then a smaller picture,\n"
                                    "whichever stays closest to the original; a picture that cannot fit fails\n"
                                    "(default for --layout email: 80000)")
                         ->option_text("N");
    texts.maxPixels =
        app.add_option("--max-pixels", texts.maxPixelsText,
                       "Refuse pictures of more than N pixels (default and most: 1073741824, 32768 x 32768)")
            ->option_text("N");
}

std::optional<std::string> givenText(const CLI::Option* option, const std::string& text)
{
    // An option that was not given yields nullopt, so the shared rules apply their defaults. An
    // option given as an empty string yields "", and the rules judge that value.
    return option->count() > 0 ? std::optional<std::string>(text) : std::nullopt;
}

// The conversion options as given, for the rules every front end shares.
convert::OptionTexts conversionTexts(const Settings& settings, const CommandLineOptions& texts)
{
    convert::OptionTexts given;
    if (!texts.layout.empty())
        given.layout = texts.layout;
    // Applied after --layout, but the two options exclude each other, so at most one of them sets
    // the layout.
    if (texts.exactColumns)
        given.layout = "exact";
    given.scale = givenText(texts.scale, texts.scaleText);
    given.alt = givenText(texts.alt, settings.alt);
    given.background = givenText(texts.background, texts.backgroundText);
    given.maxBytes = givenText(texts.maxBytes, texts.maxBytesText);
    given.maxPixels = givenText(texts.maxPixels, texts.maxPixelsText);
    return given;
}

// The options' texts into the settings; what is wrong with them, if anything.
std::optional<std::string> settle(Settings& settings, const CommandLineOptions& texts)
{
    // The checks run in a fixed order and only the first problem found is reported, so for example
    // an empty -o name is reported before a missing picture.
    if (texts.output->count() > 0 && settings.output.empty())
        return emptyOutputName;
    if (texts.directory->count() > 0 && settings.directory.empty())
        return emptyDirectoryName;
    if (texts.mail->count() > 0 && settings.mail.empty())
        return emptyMailName;
    if (!settings.mail.empty() && !settings.pictures.empty())
        return mailTakesNoPicture;
    if (settings.mail.empty() && settings.pictures.empty())
        return pictureRequired;
    // A mail run goes through its own checks, while a run on pictures goes through the ordinary
    // ones. Both name the options as this program spells them.
    const auto checked = settings.mail.empty()
        ? convert::checkOptions(conversionTexts(settings, texts), convert::converterOptionNames)
        : convert::checkMailOptions(conversionTexts(settings, texts), convert::converterOptionNames);
    if (const auto* problem = std::get_if<std::string>(&checked))
        return *problem;
    const auto& options = std::get<convert::CheckedOptions>(checked);
    // The values are copied before the checks that follow. If a later check fails,
    // parseCommandLine returns no settings, so the partly filled settings are never used.
    settings.layout = options.layout;
    settings.scale = options.scale;
    settings.alt = options.alt;
    settings.background = options.background;
    settings.maxBytes = options.maxBytes;
    settings.maxPixels = options.maxPixels;
    // For example, "-o x.html a.gif b.gif" is refused, since both tables would have one file to go
    // to.
    if (!settings.output.empty() && settings.pictures.size() > 1)
        return outputTakesOnePicture;
    // Standard input can be read only once, so two "-" pictures are refused. A "-" picture is also
    // refused together with -d.
    const auto fromInput = std::count(settings.pictures.begin(), settings.pictures.end(), standardInput);
    if (fromInput > 1)
        return standardInputOnce;
    if (fromInput > 0 && !settings.directory.empty())
        return standardInputInDirectory;
    return std::nullopt;
}

// "--output=" with nothing after the "=" would otherwise take the next
// argument (a picture, another option) as its value. Arguments after "--"
// are pictures, whatever they look like.
std::optional<std::string> emptyValueAfterEquals(const CLI::App& app, int argc, char** argv)
{
    // For example, "--output= a.gif" would otherwise make a.gif the output name and leave no
    // picture.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Anything after "--" is a picture, even "--output=".
        if (argument == "--")
            return std::nullopt;
        // Only arguments whose first "=" is their last character match here, so "--alt=a=" is left
        // alone. Short forms such as "-o=" are not checked here.
        if (!argument.starts_with("--") || argument.find('=') != argument.size() - 1)
            continue;
        const std::string option(argument.substr(0, argument.size() - 1));
        const CLI::Option* known = app.get_option_no_throw(option);
        // Unknown options are skipped here and reported by CLI11 during parsing. Flags, which take
        // no value, are skipped as well.
        if (known == nullptr || known->get_expected_min() == 0)
            continue;
        if (option == "--output")
            return emptyOutputName;
        if (option == "--directory")
            return emptyDirectoryName;
        if (option == "--alt")
            return convert::emptyAlt(convert::converterOptionNames.alt);
        return emptyOptionValue(option);
    }
    return std::nullopt;
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    Settings settings;
    settings.jobs = defaultJobs();
    CommandLineOptions texts;

    CLI::App app{description(), programName};
    app.footer(footer);
    app.set_version_flag("--version", std::string(programName) + " (Corvalen) " CORVALEN_VERSION);
    addWhereOptions(app, settings, texts);
    addTableOptions(app, settings, texts);
    addLimitOptions(app, texts);
    // This scan has to run before parsing, because parse() would already have taken the following
    // argument as the value.
    if (const std::optional<std::string> problem = emptyValueAfterEquals(app, argc, argv))
        return {std::nullopt, reportUsageError(err, *problem)};
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // app.exit prints the help or version text and returns CLI11's status for it, not the
        // usage status.
        return {std::nullopt, app.exit(help, out, err)};
    } catch (const CLI::CallForVersion& version) {
        return {std::nullopt, app.exit(version, out, err)};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, reportUsageError(err, error.what())};
    }
    if (const std::optional<std::string> problem = settle(settings, texts))
        return {std::nullopt, reportUsageError(err, *problem)};
    // Status 0 together with settings means the conversion can go ahead.
    return {std::move(settings), 0};
}

} // namespace corvalen::cli
