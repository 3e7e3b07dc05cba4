// The engine against a deliberately literal model of the step lists: slow,
// quadratic, obviously right. Any difference names the raster's seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "Conversion.h"
#include "EmptyRowCollapse.h"
#include "RowEncoder.h"
#include "RowMerge.h"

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

std::string replStr(std::string s, const std::string& oldText, const std::string& newText)
{
    std::string result;
    for (;;) {
        const std::size_t p = s.find(oldText);
        if (oldText.empty() || p == std::string::npos)
            return result + s;
        result += s.substr(0, p) + newText;
        s = s.substr(p + oldText.size());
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

std::string stagesOneByOne(const Raster& raster)
{
    LineList lines;
    encodeRows(raster, lines);
    mergeRows(lines);
    collapseEmptyRows(lines);
    return lines.join();
}

TEST(Differential, EngineMatchesTheLiteralModelOnRandomRasters)
{
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        const Raster raster = randomRaster(seed, 7, 12);
        const std::string expected = model::convert(raster);
        LineList lines;
        convert(raster, lines);
        ASSERT_EQ(lines.join(), expected) << "seed " << seed;
        ASSERT_EQ(stagesOneByOne(raster), expected) << "seed " << seed;
        StringSink streamed;
        writeTable(raster, TableOptions{}, streamed);
        ASSERT_EQ(streamed.text(), expected) << "seed " << seed;
    }
}

// Big enough for the parallel encoder, which reuses the text of repeated rows.
TEST(Differential, ParallelEncodingMatchesTheLiteralModel)
{
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed);
        Raster raster(300, 260);
        for (int y = 0; y < raster.height(); ++y) {
            const bool repeat = y > 0 && random() % 3 != 0;
            for (int x = 0; x < raster.width(); ++x)
                raster.setPixel(x, y, repeat ? raster.pixel(x, y - 1) : (random() % 4 == 0 ? 0x00FFFFFFu : 0u));
        }
        LineList lines;
        convert(raster, lines);
        ASSERT_EQ(lines.join(), model::convert(raster)) << "seed " << seed;
    }
}

} // namespace
} // namespace corvalen
