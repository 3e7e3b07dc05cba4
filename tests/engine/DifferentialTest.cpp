// The engine against a deliberately literal model of the step lists: a list of
// line texts, encoded, merged by comparing texts and replacing, collapsed by
// joining, replacing and splitting until nothing changes. Slow, obviously
// right. Any difference names the raster's seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "tests/support/TableText.h"

namespace corvalen {
namespace {

namespace model {

std::string notation(Colour c)
{
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", c);
    // Characters 7 and 8, then 5 and 6, then 3 and 4, counting from 1.
    return std::string(hex + 6, 2) + std::string(hex + 4, 2) + std::string(hex + 2, 2);
}

// The rest is kept as the position where it starts, so that megabyte lines stay quick.
std::string replStr(const std::string& s, const std::string& oldText, const std::string& newText)
{
    std::string result;
    std::size_t rest = 0;
    for (;;) {
        const std::size_t p = s.find(oldText, rest);
        if (oldText.empty() || p == std::string::npos)
            return result + s.substr(rest);
        result += s.substr(rest, p - rest) + newText;
        rest = p + oldText.size();
    }
}

std::vector<std::string> encode(const Raster& r)
{
    std::vector<std::string> lines;
    lines.push_back("<table width=\"" + std::to_string(r.width()) + "\" height=\"" + std::to_string(r.height()) +
                    "\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
    for (int y = 0; y < r.height(); ++y) {
        std::string row = "<tr>";
        int run = 1;
        for (int x = 0; x <= r.width(); ++x) {
            if (r.pixel(x, y) == r.pixel(x + 1, y)) {
                ++run;
                continue;
            }
            if (run == 1)
                row += "<td bgcolor=\"#" + notation(r.pixel(x, y)) + "\"></td>";
            else
                row += "<td colspan=\"" + std::to_string(run) + "\" bgcolor=\"#" + notation(r.pixel(x, y)) + "\"></td>";
            run = 1;
        }
        lines.push_back(row + "</tr>");
    }
    lines.push_back("</table>");
    return lines;
}

void merge(std::vector<std::string>& lines)
{
    int run = 1;
    for (int i = 0; i + 1 < static_cast<int>(lines.size()); ++i) {
        if (lines[i] == lines[i + 1]) {
            ++run;
        } else if (run > 1) {
            const std::string prefix = "<td rowspan=\"" + std::to_string(run) + "\" ";
            lines[i - run + 1] = replStr(lines[i - run + 1], "<td ", prefix);
            for (int j = i - run + 2; j <= i; ++j)
                lines[j] = "<tr></tr>";
            run = 1;
        }
    }
}

std::string join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(current);
            current.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += text[i];
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

void collapse(std::vector<std::string>& lines)
{
    const std::string pattern = "<tr></tr>\r\n<tr></tr>";
    while (join(lines).find(pattern) != std::string::npos)
        lines = split(replStr(join(lines), pattern, "<tr></tr><tr></tr>"));
}

std::string convert(const Raster& r)
{
    std::vector<std::string> lines = encode(r);
    merge(lines);
    collapse(lines);
    return join(lines);
}

} // namespace model

// Few colours and often-repeated rows, so that runs, merged blocks and blocks
// of empty rows of every length occur.
Raster randomRaster(std::uint32_t seed, int maxWidth, int maxHeight)
{
    std::mt19937 random(seed);
    const int width = std::uniform_int_distribution<int>(0, maxWidth)(random);
    const int height = std::uniform_int_distribution<int>(0, maxHeight)(random);
    const int colours = std::uniform_int_distribution<int>(1, 3)(random);
    const Colour palette[] = {0x00000000u, 0x00FFFFFFu, 0x00102030u};
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        const bool repeat = y > 0 && random() % 2 == 0;
        for (int x = 0; x < width; ++x)
            raster.setPixel(x, y, repeat ? raster.pixel(x, y - 1) : palette[random() % colours]);
    }
    return raster;
}

TEST(Differential, EngineMatchesTheLiteralModelOnRandomRasters)
{
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        const Raster raster = randomRaster(seed, 7, 12);
        ASSERT_EQ(test::tableText(raster), model::convert(raster)) << "seed " << seed;
    }
}

// Rows repeated in runs of every length, some taller than a batch of rows, so
// that blocks of every height land anywhere in the batches the cores encode.
Raster repeatingRaster(std::uint32_t seed, int width, int height)
{
    std::mt19937 random(seed);
    Raster raster(width, height);
    int repeatsLeft = 0;
    for (int y = 0; y < height; ++y) {
        if (y > 0 && repeatsLeft > 0) {
            --repeatsLeft;
            std::copy(raster.row(y - 1).begin(), raster.row(y - 1).end(), raster.row(y).begin());
            continue;
        }
        repeatsLeft = random() % 4 == 0 ? static_cast<int>(random() % (random() % 8 == 0 ? 400 : 5)) : 0;
        for (Colour& pixel : raster.row(y))
            pixel = random() % 4 == 0 ? 0x00FFFFFFu : 0u;
    }
    return raster;
}

TEST(Differential, RowsEncodedInParallelBatchesMatchTheLiteralModel)
{
    const struct {
        int width, height;
    } sizes[] = {{300, 260}, {1000, 700}, {3, 40000}, {1, 70000}};
    for (std::uint32_t seed = 1; seed <= 3; ++seed)
        for (const auto& size : sizes) {
            const Raster raster = repeatingRaster(seed, size.width, size.height);
            ASSERT_EQ(test::tableText(raster), model::convert(raster)) << "seed " << seed << ", " << size.width << " wide";
        }
}

// Rows wider than a batch go straight to the sink in pieces of a megabyte;
// these give well over a megabyte of text a row, merged and not.
TEST(Differential, RowsStreamedInPiecesMatchTheLiteralModel)
{
    const Raster noise = repeatingRaster(9, 120000, 2);
    Raster raster(120000, 6);
    for (int y = 0; y < raster.height(); ++y) {
        const std::span<const Colour> from = noise.row(y < 3 ? 0 : y == 3 ? 1 : 0);
        std::copy(from.begin(), from.end(), raster.row(y).begin());
    }
    const std::string expected = model::convert(raster);
    ASSERT_GT(test::linesOf(expected).at(1).size(), 1u << 20);
    ASSERT_EQ(test::tableText(raster), expected);
}

} // namespace
} // namespace corvalen
