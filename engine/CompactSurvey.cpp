#include "engine/CompactSurvey.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "engine/HtmlStream.h"
#include "engine/RowBands.h"
#include "engine/TableOptions.h"

namespace corvalen::compact {

namespace {

// What colspans cost a block that spans this many grid columns, cut into
// cells at HTML's limit (each further cell about a dozen bytes).
long long spanBytes(int columns)
{
    if (columns <= 9)
        return columns > 1 ? static_cast<long long>(sizeof " colspan=" - 1) + 1 : 0;
    long long bytes = 0;
    for (; columns > 0; columns -= htmlMaxColspan) {
        const int piece = std::min(columns, htmlMaxColspan);
        bytes += piece > 1 ? static_cast<long long>(sizeof " colspan=" - 1) + decimalDigits(piece) : 0;
        bytes += columns > htmlMaxColspan ? 12 : 0;
    }
    return bytes;
}

} // namespace

std::vector<std::string> columnTags(const std::vector<long long>& widths)
{
    std::vector<std::string> tags;
    for (std::size_t first = 0; first < widths.size();) {
        std::size_t end = first + 1;
        while (end < widths.size() && widths[end] == widths[first] && end - first < htmlMaxColspan)
            ++end;
        std::string tag = "<col";
        if (end - first > 1)
            tag += " span=" + std::to_string(end - first);
        tags.push_back(tag + " width=" + std::to_string(widths[first]) + ">");
        first = end;
    }
    return tags;
}

namespace {

// What columnTags gives for this many columns of one width, without a tag
// in memory (a picture may have a billion columns).
long long uniformColumnTagsSize(long long columns, long long width)
{
    const auto tagSize = [&](long long span) {
        return static_cast<long long>(sizeof "<col width=>" - 1) + decimalDigits(width) +
            (span > 1 ? static_cast<long long>(sizeof " span=" - 1) + decimalDigits(span) : 0);
    };
    const long long fullTags = columns / htmlMaxColspan;
    const long long rest = columns % htmlMaxColspan;
    return fullTags * tagSize(htmlMaxColspan) + (rest > 0 ? tagSize(rest) : 0);
}

long long totalSize(const std::vector<std::string>& texts)
{
    long long size = 0;
    for (const std::string& text : texts)
        size += static_cast<long long>(text.size());
    return size;
}

} // namespace

std::uint64_t mixed(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    hash ^= hash >> 31;
    return hash * 0xBF58476D1CE4E5B9ull;
}

namespace {

// A hash of the pixels of rows top to bottom - 1: four independent lanes of
// two pixels each, so that it runs at the speed of reading the rows. A row
// that repeats the one above is known by where the next new row starts.
std::uint64_t rowsHash(const Raster& raster, const RepeatedRows& repeated, int top, int bottom)
{
    constexpr std::uint64_t multiplier = 0x9FB21C651E98DF25ull;
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    const auto take = [&](std::uint64_t& lane, std::uint64_t value) {
        lane = std::rotl((lane ^ value) * multiplier, 29);
    };
    for (int y = top; y < bottom; ++y) {
        if (y > 0 && repeated.repeatsAbove(y))
            continue;
        take(lanes[0], static_cast<std::uint64_t>(y));
        const std::span<const Colour> row = raster.row(y);
        std::size_t x = 0;
        for (; x + 8 <= row.size(); x += 8)
            for (std::size_t lane = 0; lane < 4; ++lane) {
                std::uint64_t pair;
                std::memcpy(&pair, row.data() + x + 2 * lane, sizeof pair);
                take(lanes[lane], pair);
            }
        for (; x < row.size(); ++x)
            take(lanes[0], row[x]);
    }
    return mixed(mixed(mixed(lanes[0], lanes[1]), lanes[2]), lanes[3]);
}

// What a band of rows tells the survey: the colours of the blocks that start
// in it, ready for the tally, which counts them on the calling thread.
struct SurveyBand : RowBand {
    ColourBatch blockColours;
    std::uint64_t hash = 0;
    long long pixelSpanBytes = 0;
};

// The blocks of forEachColourBlockInRows over the whole raster that start in
// rows firstRow to endRow - 1, without their heights: a block starts where a
// run is not the same run as in the row above (or where a band of bandHeight
// rows starts). It reads only those rows and the one above them, so that a
// band is surveyed as soon as its rows are decoded.
template <class Visit>
void forEachBlockStart(const Raster& raster, const RepeatedRows& repeated, int firstRow, int endRow, int bandHeight,
                       Visit&& visit)
{
    const int width = raster.width();
    const Region whole = wholeRaster(raster);
    for (int y = firstRow; y < endRow; ++y) {
        const bool continues = y % bandHeight != 0;
        if (continues && repeated.repeatsAbove(y))
            continue;
        const Colour* row = raster.row(y).data();
        const Colour* above = continues ? raster.row(y - 1).data() : nullptr;
        for (int from = 0; from < width;) {
            const Colour colour = row[from];
            int to = from + 1;
            while (to < width && row[to] == colour)
                ++to;
            if (!above || !blocks::holdsRun(above, whole, from, to, colour))
                visit(from, y, to - from, colour);
            from = to;
        }
    }
}

// Marks the band's blocks in the survey's grid lines and lists their
// colours in the band, in room for `room` of them; returns the room they
// need, which is more when they did not all fit.
std::size_t surveyBand(const Raster& raster, const RepeatedRows& repeated, Survey& result, SurveyBand& band,
                       std::size_t room)
{
    ColourBatch::Filling blockColours(band.blockColours, room);
    long long pixelSpanBytes = 0;
    GridLines::SharedMarks columns(result.columns);
    GridLines::SharedMarks rows(result.rows);
    forEachBlockStart(raster, repeated, band.top, band.bottom, htmlMaxRowspan,
                      [&](int left, int top, int width, Colour colour) {
                          columns.mark(left);
                          rows.mark(top);
                          blockColours.add(colour);
                          pixelSpanBytes += spanBytes(width);
                      });
    band.pixelSpanBytes = pixelSpanBytes;
    return blockColours.roomNeeded();
}

} // namespace

Survey survey(const RowSource& source, RepeatedRows& repeated, std::size_t colours)
{
    const Raster& raster = source.raster();
    Survey result(raster);
    ColourTally tally(static_cast<std::size_t>(raster.width()) * static_cast<std::size_t>(raster.height()));
    // The pixels tell the picture apart, band by band in order.
    result.hash = mixed(mixed(0, static_cast<std::uint64_t>(raster.width())), static_cast<std::uint64_t>(raster.height()));
    SharedRowWait rowsReady(source);
    acrossRowBands<SurveyBand>(
        raster.width(), raster.height(),
        [&](SurveyBand& band) {
            // The band reads its rows and the one above them.
            rowsReady.await(band.bottom);
            repeated.find(raster, band.top, band.bottom);
            // A block starts at a pixel of its own: a band of bandPixels or
            // fewer has room for every block. A wider row may need more.
            const std::size_t room = std::min(pixelsOf(band, raster), bandPixels);
            const std::size_t needed = surveyBand(raster, repeated, result, band, room);
            if (needed > room)
                surveyBand(raster, repeated, result, band, needed);
            band.hash = rowsHash(raster, repeated, band.top, band.bottom);
        },
        [&](SurveyBand& band) {
            tally.add(band.blockColours);
            result.hash = mixed(result.hash, band.hash);
            result.pixelSpanBytes += band.pixelSpanBytes;
        });
    result.columns.seal();
    result.rows.seal();
    result.anyTransparent = tally.anyTransparent();
    result.commonestColours = tally.commonest(colours);
    return result;
}

void choosePixelColumnsWhereCheaper(const Raster& raster, const RepeatedRows& repeated, int scale, Survey& survey)
{
    if (survey.columns.everyPosition())
        return; // every pixel column is a grid column already
    struct SpanBand : RowBand {
        long long bytes = 0;
    };
    long long gridSpanBytes = totalSize(columnTags(survey.columns.sizes(scale)));
    acrossRowBands<SpanBand>(
        raster.width(), raster.height(),
        [&](SpanBand& band) {
            band.bytes = 0;
            forEachColourBlockInRows(
                raster, repeated, wholeRaster(raster), band.top, band.bottom,
                [&](const ColourBlock& block) {
                    band.bytes += spanBytes(survey.columns.linesWithin(block.left, block.left + block.width));
                },
                htmlMaxRowspan);
        },
        [&](SpanBand& band) { gridSpanBytes += band.bytes; });
    if (survey.pixelSpanBytes + uniformColumnTagsSize(raster.width(), scale) >= gridSpanBytes)
        return;
    survey.columns = GridLines(0, raster.width());
    for (int x = 0; x < raster.width(); ++x)
        survey.columns.mark(x);
    survey.columns.seal();
}

} // namespace corvalen::compact
