// Pictures drawn by a real browser: the --exact-columns output rendered by
// headless Chromium must match the source picture in every pixel.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "BitmapWriter.h"
#include "PictureFiles.h"
#include "PngReader.h"
#include "RunProgram.h"

namespace corvalen {
namespace {

namespace fs = std::filesystem;
using test::ProgramResult;
using test::ScratchFolder;

const char* const chromium = "/usr/bin/chromium";

using Screenshot = test::RgbaImage;

// The fragment alone on a page, its top left corner at the page's.
std::string pageAround(const std::string& fragment)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"us-ascii\"><style>body{margin:0}</style></head><body>\n" +
           fragment + "</body></html>\n";
}

Screenshot renderInChromium(const ScratchFolder& folder, const fs::path& page, int width, int height)
{
    const fs::path shot = folder / "screenshot.png";
    const fs::path profile = folder / "profile";
    fs::create_directory(profile);
    const ProgramResult run = test::runProgram(
        "/usr/bin/timeout",
        {"120", chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic",
         "--user-data-dir=" + profile.string(), "--force-device-scale-factor=1",
         "--window-size=" + std::to_string(width + 100) + "," + std::to_string(height + 400),
         "--screenshot=" + shot.string(), "file://" + page.string()},
        folder.path());
    if (run.exitStatus != 0 || !fs::exists(shot))
        throw std::runtime_error("chromium failed with status " + std::to_string(run.exitStatus) + ":\n" + run.err);
    return test::readPng(shot.string());
}

// Pixels of the picture's area that differ from the picture.
std::size_t wrongPixels(const Screenshot& shot, const Raster& picture)
{
    if (shot.width < picture.width() || shot.height < picture.height())
        return static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
    std::size_t wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            wrong += shot.colourAt(x, y) != picture.pixel(x, y);
    return wrong;
}

// Converts the picture with the program and renders the result.
Screenshot renderConverted(const ScratchFolder& folder, const Raster& picture, const std::vector<std::string>& options)
{
    test::writeBitmapFile(folder / "picture.bmp", picture);
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-o", "fragment.html", "picture.bmp"});
    const ProgramResult run = test::runProgram(CORVALEN_CONVERT, arguments, folder.path());
    if (run.exitStatus != 0)
        throw std::runtime_error("corvalen-convert failed: " + run.err);
    test::writeFile(folder / "page.html", pageAround(test::readFile(folder / "fragment.html")));
    return renderInChromium(folder, folder / "page.html", picture.width(), picture.height());
}

std::mt19937 generator(unsigned seed) { return std::mt19937(seed); }

Colour randomColour(std::mt19937& random) { return random() & 0x00FFFFFFu; }

// Runs of 1 to 120 pixels in every row.
Raster longRuns(int width, int height)
{
    auto r = generator(11);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width;) {
            const int length = 1 + static_cast<int>(r() % 120);
            const Colour colour = randomColour(r);
            for (int i = 0; i < length && x < width; ++i)
                raster.setPixel(x++, y, colour);
        }
    return raster;
}

// Narrow and tall, in blocks of equal rows, so most rows are merged.
Raster tallBlocks(int width, int height)
{
    auto r = generator(12);
    Raster raster(width, height);
    for (int y = 0; y < height;) {
        const int block = std::min(height - y, 1 + static_cast<int>(r() % 60));
        for (int x = 0; x < width;) {
            const int length = std::min(width - x, 1 + static_cast<int>(r() % 15));
            const Colour colour = randomColour(r);
            for (int k = 0; k < block; ++k)
                for (int i = 0; i < length; ++i)
                    raster.setPixel(x + i, y + k, colour);
            x += length;
        }
        y += block;
    }
    return raster;
}

// Wider than HTML's colspan limit: bands of full-width runs between rows of
// short runs and single pixels.
Raster wideBands(int width, int height)
{
    auto r = generator(13);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        const bool fullWidth = (y / 4) % 2 == 0;
        const Colour band = randomColour(r);
        for (int x = 0; x < width; ++x)
            raster.setPixel(x, y, fullWidth || r() % 5 != 0 ? band : randomColour(r));
    }
    return raster;
}

// A flat logo: a few large shapes on a plain ground.
Raster flatLogo(int side)
{
    Raster raster(side, side, rgb(255, 255, 255));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int dx = x - side / 2, dy = y - side / 2;
            if (dx * dx + dy * dy < side * side / 9)
                raster.setPixel(x, y, rgb(200, 30, 40));
            else if (y > side * 3 / 4 && x > side / 8 && x < side * 7 / 8)
                raster.setPixel(x, y, rgb(20, 40, 120));
        }
    return raster;
}

struct FidelityCase {
    const char* name;
    std::function<Raster()> draw;
};

void PrintTo(const FidelityCase& c, std::ostream* os) { *os << c.name; }

class BrowserFidelity : public ::testing::TestWithParam<FidelityCase> {
protected:
    void SetUp() override
    {
        if (!fs::exists(chromium))
            GTEST_SKIP() << "SKIPPED: " << chromium << " is not installed, so no browser can check the layout "
                         << "(scripts/setup.sh installs the chromium package)";
    }
};

TEST_P(BrowserFidelity, ExactColumnsDrawsEveryPixel)
{
    ScratchFolder folder;
    const Raster picture = GetParam().draw();
    const Screenshot exact = renderConverted(folder, picture, {"--exact-columns"});
    EXPECT_EQ(wrongPixels(exact, picture), 0u) << picture.width() << " x " << picture.height();

    // The comparison sees a single wrong pixel.
    Raster changed = picture;
    changed.setPixel(picture.width() - 1, picture.height() - 1, picture.pixel(picture.width() - 1, picture.height() - 1) ^ 1u);
    EXPECT_EQ(wrongPixels(exact, changed), 1u);

    // For the record: how far the classic layout is off in this browser.
    const Screenshot classic = renderConverted(folder, picture, {});
    const std::size_t wrong = wrongPixels(classic, picture);
    RecordProperty("classicWrongPixels", std::to_string(wrong));
    std::cout << "classic layout: " << wrong << " of " << picture.width() * picture.height() << " pixels wrong\n";
}

INSTANTIATE_TEST_SUITE_P(Chromium, BrowserFidelity, ::testing::Values(
    FidelityCase{"LongRuns", [] { return longRuns(500, 7); }},
    FidelityCase{"TallerThanWide", [] { return tallBlocks(40, 900); }},
    FidelityCase{"WiderThanColspanLimit", [] { return wideBands(2500, 60); }},
    FidelityCase{"FlatLogo", [] { return flatLogo(1000); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvalen
