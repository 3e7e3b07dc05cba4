// Pictures drawn by real browsers: every browser-exact layout, converted by
// the program and rendered by headless Chromium and Firefox and by WebKit (the
// engine of Safari and Apple Mail), in a page with a
// doctype and in one without, on a white page and on a black one, must match
// its picture in every pixel, the page's own colour where the picture is
// transparent; enlarged by --scale (and announced by --alt), its
// nearest-neighbour enlargement; in a reader's dark mode (Chromium darkening
// the page, WebKit with a dark preference) every pixel too, the dark page
// where the picture is transparent. The pictures share one page per
// rendering, each at its own place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "PictureFiles.h"
#include "RunProgram.h"
#include "convert/LayoutNames.h"
#include "fit/BudgetSearch.h"
#include "fit/TableMeter.h"
#include "tests/support/BitmapWriter.h"
#include "tests/support/PngReader.h"
#include "tests/support/PngWriter.h"
#include "tests/reader/TableReader.h"
#include "tests/support/SamplePictures.h"

namespace corvalen {
namespace {

namespace fs = std::filesystem;
using test::ProgramResult;
using test::SamplePicture;
using test::ScratchFolder;

using Screenshot = test::RgbaImage;

// A browser that renders a page file into a screenshot of a window at least
// width x height. Another engine is one more entry in browsers below.
struct Browser {
    const char* name;
    const char* program;
    const char* installedAs; // without this file the engine is missing
    std::vector<std::string> (*arguments)(const fs::path& profile, const fs::path& shot, int width, int height,
                                          const std::string& url);
    // The command (program and arguments) as it renders in dark mode; none
    // where the engine is not checked in dark mode.
    std::vector<std::string> (*dark)(std::vector<std::string> command) = nullptr;
    // What the page's head declares in dark mode: a mail that says it
    // supports dark colours, or nothing, as most mails.
    const char* darkHead = "";
};

std::vector<std::string> chromiumArguments(const fs::path& profile, const fs::path& shot, int width, int height,
                                           const std::string& url)
{
    return {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-quic", "--user-data-dir=" + profile.string(),
            "--force-device-scale-factor=1", "--window-size=" + std::to_string(width) + "," + std::to_string(height),
            "--screenshot=" + shot.string(), url};
}

// The profile folder must be new, or Firefox waits for another instance.
std::vector<std::string> firefoxArguments(const fs::path& profile, const fs::path& shot, int width, int height,
                                          const std::string& url)
{
    return {"--headless", "--no-remote", "--profile", profile.string(), "--screenshot", shot.string(),
            "--window-size=" + std::to_string(width) + "," + std::to_string(height), url};
}

// WebKit has no command-line screenshot: a script drives its MiniBrowser
// through WebDriver, under a virtual X server at 96 dpi.
std::vector<std::string> webkitArguments(const fs::path&, const fs::path& shot, int width, int height,
                                         const std::string& url)
{
    return {"--auto-servernum",
            "--server-args=-screen 0 " + std::to_string(width + 200) + "x" + std::to_string(height + 200) + "x24 -dpi 96",
            "/usr/bin/python3", CORVALEN_WEBKIT_SCREENSHOT, url, shot.string(), std::to_string(width),
            std::to_string(height)};
}

// Chromium's automatic darkening, the algorithm Android's WebView darkens
// mail with, with a dark preference: it darkens a page that does not
// declare dark colours of its own.
std::vector<std::string> chromiumDark(std::vector<std::string> command)
{
    command.insert(command.end() - 1, "--blink-settings=forceDarkModeEnabled=true,preferredColorScheme=0");
    return command;
}

// WebKitGTK prefers dark colours under a dark GTK theme.
std::vector<std::string> webkitDark(std::vector<std::string> command)
{
    command.insert(command.begin(), {"/usr/bin/env", "GTK_THEME=Adwaita:dark"});
    return command;
}

const Browser chromium{"Chromium", "/usr/bin/chromium", "/usr/bin/chromium", chromiumArguments, chromiumDark};
const Browser firefox{"Firefox", "/usr/bin/firefox-esr", "/usr/bin/firefox-esr", firefoxArguments};
// Apple Mail draws a mail that declares dark colours of its own in dark mode.
const Browser webkit{"WebKit", "/usr/bin/xvfb-run", "/usr/bin/WebKitWebDriver", webkitArguments, webkitDark,
                     "<meta name=\"color-scheme\" content=\"light dark\">"
                     "<style>@media (prefers-color-scheme:dark){body{background:#000000!important}}</style>"};

enum class Scheme { light, dark };

Screenshot render(const Browser& browser, const ScratchFolder& folder, const fs::path& page, int width, int height,
                  Scheme scheme = Scheme::light)
{
    const fs::path shot = folder / "screenshot.png";
    const fs::path profile = folder / ("profile-" + std::string(browser.name));
    fs::remove(shot);
    fs::remove_all(profile);
    fs::create_directory(profile);
    std::vector<std::string> command{browser.program};
    const std::vector<std::string> own = browser.arguments(profile, shot, width + 100, height + 100, "file://" + page.string());
    command.insert(command.end(), own.begin(), own.end());
    if (scheme == Scheme::dark)
        command = browser.dark(command);
    std::vector<std::string> arguments{"300"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    const ProgramResult run = test::runProgram("/usr/bin/timeout", arguments, folder.path());
    if (run.exitStatus != 0 || !fs::exists(shot))
        throw std::runtime_error(std::string(browser.name) + " failed with status " + std::to_string(run.exitStatus) + ":\n" + run.err);
    return test::readPng(shot.string());
}

// How the program is asked to draw: at a scale, with an alt text or without,
// within a share of the bytes the picture's table takes (0: no budget).
struct Drawing {
    const char* layout;
    int scale = 1;
    std::string alt = {};
    double budgetShare = 0;
    bool darkGuard = true;
};

// No picture here reaches this: every pixel stays as it is.
constexpr std::uint64_t roomyBudget = 1000000000;

struct Placed {
    std::string name;
    Raster picture;
    Raster drawn; // what the browser must show: the picture (fitted to its budget) enlarged by the scale
    int left = 0;
    int top = 0;
    int scale = 1;
    std::uint64_t budget = roomyBudget;
};

TableOptions tableOptions(const Drawing& drawing)
{
    return TableOptions::checked(*convert::layoutNamed(drawing.layout), drawing.scale);
}

// The picture as the converter fits it into the drawing's share of its table's bytes.
Raster fitted(const Raster& picture, const Drawing& drawing, std::uint64_t& budget)
{
    const TableOptions options = tableOptions(drawing);
    const std::uint64_t unfitted = *tableBytesWithin(picture, options, std::numeric_limits<std::uint64_t>::max());
    budget = static_cast<std::uint64_t>(static_cast<double>(unfitted) * drawing.budgetShare);
    return fitToBudget(picture, options, budget).picture;
}

// Shelves of pictures left to right, 10 pixels apart.
std::vector<Placed> placed(const std::vector<SamplePicture>& pictures, const Drawing& drawing, int& pageWidth,
                           int& pageHeight)
{
    constexpr int gap = 10, shelfWidth = 2600;
    const int scale = drawing.scale;
    std::vector<Placed> result;
    int x = 0, y = 0, shelfHeight = 0;
    pageWidth = pageHeight = 0;
    for (const SamplePicture& sample : pictures) {
        Raster picture = sample.draw();
        std::uint64_t budget = roomyBudget;
        const Raster shown = drawing.budgetShare > 0 ? fitted(picture, drawing, budget) : picture;
        Raster drawn = scale == 1 ? shown : test::enlarged(shown, scale);
        if (x > 0 && x + drawn.width() > shelfWidth) {
            x = 0;
            y += shelfHeight + gap;
            shelfHeight = 0;
        }
        pageWidth = std::max(pageWidth, x + drawn.width());
        pageHeight = std::max(pageHeight, y + drawn.height());
        shelfHeight = std::max(shelfHeight, drawn.height());
        const int width = drawn.width();
        result.push_back({sample.name, std::move(picture), std::move(drawn), x, y, scale, budget});
        x += width + gap;
    }
    return result;
}

// A picture with transparent pixels as a PNG whose alpha is 0 there and 255
// elsewhere.
void writeTransparentPng(const fs::path& path, const Raster& picture)
{
    test::saveFile(path.string(), test::pngOfRaster(picture));
}

// Converts the picture with the program as asked, within the budget. The
// email layout keeps a byte budget unless given one: the roomy budget keeps
// every pixel as it is.
std::string fragment(const ScratchFolder& folder, const Raster& picture, const Drawing& drawing, std::uint64_t budget)
{
    const std::string file = picture.mayHoldTransparency() ? "picture.png" : "picture.bmp";
    if (picture.mayHoldTransparency())
        writeTransparentPng(folder / file, picture);
    else
        test::writeBitmapFile(folder / file, picture);
    std::vector<std::string> arguments{"--layout", drawing.layout, "--max-bytes", std::to_string(budget),
                                       "-o",       "fragment.html"};
    if (drawing.scale != 1)
        arguments.insert(arguments.end(), {"--scale", std::to_string(drawing.scale)});
    if (!drawing.alt.empty())
        arguments.insert(arguments.end(), {"--alt", drawing.alt});
    if (!drawing.darkGuard)
        arguments.push_back("--no-dark-guard");
    arguments.push_back(file);
    const ProgramResult run = test::runProgram(CORVALEN_CONVERT, arguments, folder.path());
    if (run.exitStatus != 0)
        throw std::runtime_error("corvalen-convert failed: " + run.err);
    return test::readFile(folder / "fragment.html");
}

enum class Mode { standards, quirks };

const Colour white = rgb(255, 255, 255);
const Colour black = rgb(0, 0, 0);

std::string cssColour(Colour colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFFu, colour >> 8 & 0xFFu, colour >> 16 & 0xFFu);
    return text;
}

// Every fragment pasted into one page body of the given colour, each in a
// box at its place; with what the page's head declares besides.
std::string page(const ScratchFolder& folder, const std::vector<Placed>& pictures, const Drawing& drawing, Mode mode,
                 Colour pageColour, const std::string& head = {})
{
    std::string text = mode == Mode::standards ? "<!DOCTYPE html>\n" : "";
    text += "<html><head><meta charset=\"us-ascii\">" + head + "<style>body{margin:0;background:" +
            cssColour(pageColour) + "}</style></head><body>\n";
    for (const Placed& p : pictures) {
        Drawing own = drawing;
        own.scale = p.scale;
        text += "<div style=\"position:absolute;left:" + std::to_string(p.left) + "px;top:" + std::to_string(p.top) +
                "px\">\n" + fragment(folder, p.picture, own, p.budget) + "</div>\n";
    }
    return text + "</body></html>\n";
}

// Pixels of the picture's area that differ from the picture, where the
// picture is transparent from the page's colour.
std::size_t wrongPixels(const Screenshot& shot, const Placed& placed, Colour pageColour)
{
    const Raster& picture = placed.drawn;
    if (shot.width < placed.left + picture.width() || shot.height < placed.top + picture.height())
        return static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
    std::size_t wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            wrong += shot.colourAt(placed.left + x, placed.top + y) !=
                     (isTransparent(picture.pixel(x, y)) ? pageColour : picture.pixel(x, y));
    return wrong;
}

// The picture with every pixel of the given colours transparent.
Raster withTransparent(Raster picture, std::initializer_list<Colour> colours)
{
    for (int y = 0; y < picture.height(); ++y)
        for (Colour& pixel : picture.row(y))
            if (std::find(colours.begin(), colours.end(), pixel) != colours.end())
                pixel = transparentOver(pixel);
    picture.noteTransparency();
    return picture;
}

// A photo with a transparent disc cut out of its middle and a transparent
// band down its right edge (where the compact layout may leave cells out).
Raster photoWithHoles()
{
    Raster picture = test::photoPicture(200, 150);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((x - 90) * (x - 90) + (y - 70) * (y - 70) < 40 * 40 || x >= 180 || y == 20)
                picture.setPixel(x, y, transparentOver(white));
    return picture;
}

std::vector<SamplePicture> fidelityPictures()
{
    using namespace test;
    return {
        {"photo with transparent holes", [] { return photoWithHoles(); }},
        {"screenshot with a transparent ground", [] {
             const Raster screenshot = screenshotPicture(400, 240);
             return withTransparent(screenshot, {screenshot.pixel(0, 0)});
         }},
        {"pixel art with transparent colours", [] {
             const Raster art = pixelArtPicture(16, 8);
             return withTransparent(art, {art.pixel(0, 0), art.pixel(art.width() / 2, art.height() / 2)});
         }},
        {"all transparent", [] { return Raster(30, 20, transparentOver(white)); }},
        {"wider than colspan's limit", [] { return wideBandsPicture(2500, 60); }},
        {"flat logo", [] { return flatLogoPicture(1000); }},
        {"taller than an email table", [] { return tallBlocksPicture(30, 1800); }},
        {"tall blocks", [] { return tallBlocksPicture(40, 900); }},
        {"long runs", [] { return longRunsPicture(500, 7); }},
        {"screenshot", [] { return screenshotPicture(400, 240); }},
        {"anti-aliased logo", [] { return antiAliasedLogoPicture(240); }},
        {"photo", [] { return photoPicture(200, 150); }},
        {"pixel art", [] { return pixelArtPicture(16, 8); }},
        {"icon", [] { return iconPicture(); }},
        {"one pixel", [] { return Raster(1, 1, rgb(200, 10, 30)); }},
        {"one column", [] { return tallBlocksPicture(1, 300); }},
        {"one row", [] { return longRunsPicture(300, 1); }},
    };
}

// Enlarged, the pictures grow past the limits the layouts keep in other
// ways: an email table's drawn height, the page's width.
std::vector<SamplePicture> scaledFidelityPictures()
{
    using namespace test;
    return {
        {"wider than colspan's limit", [] { return wideBandsPicture(1200, 12); }},
        {"taller than an email table once enlarged", [] { return tallBlocksPicture(20, 700); }},
        {"long runs", [] { return longRunsPicture(500, 7); }},
        {"screenshot", [] { return screenshotPicture(200, 120); }},
        {"anti-aliased logo", [] { return antiAliasedLogoPicture(120); }},
        {"photo", [] { return photoPicture(100, 75); }},
        {"pixel art", [] { return pixelArtPicture(16, 2); }},
        {"icon", [] { return iconPicture(); }},
        {"one pixel", [] { return Raster(1, 1, rgb(200, 10, 30)); }},
        {"one column", [] { return tallBlocksPicture(1, 150); }},
        {"one row", [] { return longRunsPicture(300, 1); }},
    };
}

// Fitted into a small share of their bytes, the pictures are drawn in
// rectangles of one colour and unequal sizes at their own size.
std::vector<SamplePicture> fittedFidelityPictures()
{
    using namespace test;
    return {
        {"photo with transparent holes", [] { return photoWithHoles(); }},
        {"screenshot", [] { return screenshotPicture(400, 240); }},
        {"anti-aliased logo", [] { return antiAliasedLogoPicture(240); }},
        {"photo", [] { return photoPicture(200, 150); }},
        {"four rows", [] { return photoPicture(300, 4); }},
    };
}

// The pictures drawn by one browser, and the colour it drew the page in.
struct Rendering {
    std::vector<std::pair<std::string, std::size_t>> wrong; // the wrong pixels of each picture
    Colour drawnPage = white;
};

// Renders every picture as asked. In dark mode the page is drawn in a colour
// of the browser's own: the colour of the window's far corner, beyond every
// picture, is what the transparent pixels must show.
Rendering rendering(const Browser& browser, const Drawing& drawing, Mode mode, Colour pageColour = white,
                    Scheme scheme = Scheme::light)
{
    ScratchFolder folder;
    int width = 0, height = 0;
    const std::vector<SamplePicture> samples = drawing.budgetShare > 0 ? fittedFidelityPictures()
        : drawing.scale == 1                                           ? fidelityPictures()
                                                                       : scaledFidelityPictures();
    const std::vector<Placed> pictures = placed(samples, drawing, width, height);
    const std::string head = scheme == Scheme::dark ? browser.darkHead : "";
    test::writeFile(folder / "page.html", page(folder, pictures, drawing, mode, pageColour, head));
    const Screenshot shot = render(browser, folder, folder / "page.html", width, height, scheme);
    Rendering result;
    result.drawnPage = scheme == Scheme::dark ? shot.colourAt(shot.width - 1, shot.height - 1) : pageColour;
    for (const Placed& p : pictures)
        result.wrong.emplace_back(p.name, wrongPixels(shot, p, result.drawnPage));
    return result;
}

std::vector<std::pair<std::string, std::size_t>> wrongPixelsOfEach(const Browser& browser, const Drawing& drawing, Mode mode,
                                                                   Colour pageColour = white)
{
    return rendering(browser, drawing, mode, pageColour).wrong;
}

void skipWithout(const Browser& browser)
{
    if (!fs::exists(browser.installedAs))
        GTEST_SKIP() << "SKIPPED: " << browser.installedAs << " is not installed, so " << browser.name
                     << " cannot check the layouts (scripts/setup.sh installs it)";
}

struct FidelityCase {
    const Browser* browser;
    const char* layout;
    Mode mode;
    Colour pageColour = white;
};

std::string caseName(const FidelityCase& c)
{
    return std::string(c.browser->name) + "_" + c.layout + (c.mode == Mode::standards ? "_Standards" : "_NoDoctype") +
           (c.pageColour == white ? "" : "_BlackPage");
}

void PrintTo(const FidelityCase& c, std::ostream* os) { *os << caseName(c); }

class BrowserFidelity : public ::testing::TestWithParam<FidelityCase> {
protected:
    void SetUp() override { skipWithout(*GetParam().browser); }
};

TEST_P(BrowserFidelity, DrawsEveryPixel)
{
    const FidelityCase& c = GetParam();
    for (const auto& [name, wrong] : wrongPixelsOfEach(*c.browser, {.layout = c.layout}, c.mode, c.pageColour))
        EXPECT_EQ(wrong, 0u) << name;
}

// At a scale every pixel is a square of that side, in a block announced as
// one image: the enlargement and the block change nothing else.
class ScaledFidelity : public BrowserFidelity {};

TEST_P(ScaledFidelity, DrawsTheNearestNeighbourEnlargement)
{
    const Drawing drawing{GetParam().layout, 3, "A picture & its \"label\""};
    for (const auto& [name, wrong] : wrongPixelsOfEach(*GetParam().browser, drawing, GetParam().mode))
        EXPECT_EQ(wrong, 0u) << name;
}

// Fitted into a fifth of its bytes, a picture keeps its size: the browser
// draws the fitted picture, rectangles of unequal sizes, in every pixel; and
// at a scale its enlargement.
class FittedFidelity : public BrowserFidelity {};

TEST_P(FittedFidelity, DrawsTheFittedPictureAtItsSize)
{
    for (const int scale : {1, 2}) {
        const Drawing drawing{GetParam().layout, scale, "", 0.2};
        for (const auto& [name, wrong] : wrongPixelsOfEach(*GetParam().browser, drawing, GetParam().mode))
            EXPECT_EQ(wrong, 0u) << name << " at scale " << scale;
    }
}

// pageColours: the page's colours to draw on, where the pictures' transparent
// pixels must show it.
std::vector<FidelityCase> fidelityCases(std::initializer_list<Colour> pageColours)
{
    std::vector<FidelityCase> cases;
    for (const Browser* browser : {&chromium, &firefox, &webkit})
        for (const char* layout : {"exact", "compact", "email"})
            for (const Mode mode : {Mode::standards, Mode::quirks})
                for (const Colour pageColour : pageColours)
                    cases.push_back({browser, layout, mode, pageColour});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, BrowserFidelity, ::testing::ValuesIn(fidelityCases({white, black})),
                         [](const auto& info) { return caseName(info.param); });
// The enlarged pictures have no transparency: one page colour is enough.
INSTANTIATE_TEST_SUITE_P(Layouts, ScaledFidelity, ::testing::ValuesIn(fidelityCases({white})),
                         [](const auto& info) { return caseName(info.param); });

INSTANTIATE_TEST_SUITE_P(Layouts, FittedFidelity, ::testing::ValuesIn(fidelityCases({white})),
                         [](const auto& info) { return caseName(info.param); });

// In a reader's dark mode the page goes dark and the tables keep every
// pixel; without their guard, Chromium darkens their light cells.
class DarkMode : public ::testing::TestWithParam<FidelityCase> {
protected:
    void SetUp() override { skipWithout(*GetParam().browser); }
};

TEST_P(DarkMode, KeepsEveryPixelWhereThePageGoesDark)
{
    const FidelityCase& c = GetParam();
    const Rendering drawn = rendering(*c.browser, {.layout = c.layout}, c.mode, white, Scheme::dark);
    EXPECT_NE(drawn.drawnPage, white) << "the page was not drawn dark";
    for (const auto& [name, wrong] : drawn.wrong)
        EXPECT_EQ(wrong, 0u) << name;
}

std::vector<FidelityCase> darkModeCases()
{
    std::vector<FidelityCase> cases;
    for (const Browser* browser : {&chromium, &webkit})
        for (const char* layout : {"exact", "compact", "email"})
            cases.push_back({browser, layout, Mode::standards});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, DarkMode, ::testing::ValuesIn(darkModeCases()),
                         [](const auto& info) { return caseName(info.param); });

TEST(DarkModeUnguarded, ChromiumDarkensTheLightCells)
{
    skipWithout(chromium);
    for (const char* layout : {"exact", "compact", "email"}) {
        const Drawing drawing{.layout = layout, .darkGuard = false};
        for (const auto& [name, wrong] : rendering(chromium, drawing, Mode::standards, white, Scheme::dark).wrong)
            if (name == "screenshot" || name == "flat logo") {
                EXPECT_GT(wrong, 0u) << layout << ", " << name;
            }
    }
}

class OnePage : public ::testing::TestWithParam<const Browser*> {
protected:
    void SetUp() override { skipWithout(*GetParam()); }
};

// One picture at two scales on one page: the compact tables' rules differ
// (row heights), and each table keeps its own.
TEST_P(OnePage, CompactTablesOfOnePictureAtTwoScalesKeepTheirOwnRules)
{
    ScratchFolder folder;
    const Raster picture = test::screenshotPicture(200, 120);
    std::vector<Placed> tables;
    int width = 0;
    for (const int scale : {1, 3}) {
        Raster drawn = test::enlarged(picture, scale);
        const int drawnWidth = drawn.width();
        tables.push_back({"scale " + std::to_string(scale), picture, std::move(drawn), width, 0, scale});
        width += drawnWidth + 10;
    }
    test::writeFile(folder / "page.html", page(folder, tables, {"compact", 1, ""}, Mode::standards, white));
    const Screenshot shot = render(*GetParam(), folder, folder / "page.html", width, 120 * 3);
    for (const Placed& table : tables)
        EXPECT_EQ(wrongPixels(shot, table, white), 0u) << table.name;
}

INSTANTIATE_TEST_SUITE_P(Browsers, OnePage, ::testing::Values(&chromium, &firefox, &webkit),
                         [](const auto& info) { return std::string(info.param->name); });

class ClassicLayout : public ::testing::TestWithParam<const Browser*> {
protected:
    void SetUp() override { skipWithout(*GetParam()); }
};

// The fault the exact layouts mend, and the proof that the comparison sees
// wrong pixels: the classic table draws long runs wrongly.
TEST_P(ClassicLayout, DrawsLongRunsWrongly)
{
    for (const auto& [name, wrong] : wrongPixelsOfEach(*GetParam(), {.layout = "classic"}, Mode::standards)) {
        RecordProperty(name, std::to_string(wrong));
        std::cout << "classic layout in " << GetParam()->name << ", " << name << ": " << wrong << " pixels wrong\n";
        if (name == "long runs") {
            EXPECT_GT(wrong, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, ClassicLayout, ::testing::Values(&chromium, &firefox, &webkit),
                         [](const auto& info) { return std::string(info.param->name); });

// A mail made of a template: each picture where the template put it, drawn
// at the size the template shows it, pixel for pixel as its table says.
struct ShownPicture {
    const char* file;
    const char* attributes;
    int width;
    int height;
};

class MailFidelity : public ::testing::TestWithParam<const Browser*> {
protected:
    void SetUp() override { skipWithout(*GetParam()); }
};

TEST_P(MailFidelity, DrawsEveryPictureAtTheSizeTheTemplateShowsIt)
{
    ScratchFolder folder;
    test::writeBitmapFile(folder / "photo.bmp", test::photoPicture(200, 150));
    test::writeBitmapFile(folder / "screenshot.bmp", test::screenshotPicture(160, 96));
    writeTransparentPng(folder / "logo.png", withTransparent(test::antiAliasedLogoPicture(60), {white}));
    const std::vector<ShownPicture> shown{
        {"photo.bmp", "width=\"100\"", 100, 75},                // twice its size shown at half
        {"photo.bmp", "alt=\"A photo\"", 200, 150},             // its own size, labelled
        {"logo.png", "width=\"120\" height=\"120\"", 120, 120}, // enlarged by a whole scale
        {"screenshot.bmp", "style=\"width:200px\"", 200, 120},   // resampled larger
    };
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"us-ascii\"><style>body{margin:0;background:"
                       "#FFFFFF}</style></head><body>\n";
    int left = 0;
    std::vector<int> lefts;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        lefts.push_back(left);
        html += "<div style=\"position:absolute;left:" + std::to_string(left) + "px;top:0\"><!--p" +
                std::to_string(i) + "--><img src=\"" + shown[i].file + "\" " + shown[i].attributes + "><!--/p" +
                std::to_string(i) + "--></div>\n";
        left += shown[i].width + 10;
    }
    test::writeFile(folder / "news.html", html + "</body></html>\n");
    const ProgramResult run =
        test::runProgram(CORVALEN_CONVERT, {"--mail", "news.html", "-o", "mail.html", "--max-bytes", "90000"},
                         folder.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string mail = test::readFile(folder / "mail.html");
    const Screenshot shot = render(*GetParam(), folder, folder / "mail.html", left, 150);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::string open = "<!--p" + std::to_string(i) + "-->", close = "<!--/p" + std::to_string(i) + "-->";
        const std::size_t start = mail.find(open) + open.size();
        const test::ReadTable table = test::readTable(mail.substr(start, mail.find(close) - start), shown[i].width,
                                                      shown[i].height);
        ASSERT_EQ(table.fault, "") << shown[i].file << " " << shown[i].attributes;
        ASSERT_EQ(table.width, shown[i].width);
        ASSERT_EQ(table.height, shown[i].height);
        Placed placed{shown[i].file, {}, table.picture, lefts[i], 0};
        EXPECT_EQ(wrongPixels(shot, placed, white), 0u) << shown[i].file << " " << shown[i].attributes;
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, MailFidelity, ::testing::Values(&chromium, &firefox, &webkit),
                         [](const auto& info) { return std::string(info.param->name); });

} // namespace
} // namespace corvalen
