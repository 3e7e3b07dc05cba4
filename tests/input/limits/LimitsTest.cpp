// Crafted files that ask for huge pictures or try to make a decoder work far
// more than their size plus their pixel count. Each must end with its exact
// outcome: a refusal before anything big is allocated, or the right picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "CraftedFiles.h"
#include "common/Messages.h"
#include "input/JpegLibrary.h"
#include "input/PictureFormats.h"
#include "picture/Raster.h"
#include "tests/input/WholeDecode.h"
#include "tests/support/FailureOf.h"
#include "tests/support/JpegFrame.h"
#include "tests/support/PngWriter.h"

namespace corvalen::limits {
namespace {

using Decoder = std::function<Raster(std::span<const std::uint8_t>)>;
using test::failureOf;

Bytes greyTable(unsigned entries)
{
    Bytes table;
    for (unsigned i = 0; i < entries; ++i)
        add(table, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0});
    return table;
}

// Huge sizes in a header are refused before any allocation.

struct HugeHeader {
    const char* name;
    Decoder decode;
    Bytes file;
    std::string_view message;
};

void PrintTo(const HugeHeader& c, std::ostream* os) { *os << c.name; }

Bytes hugeIconEntry(std::int32_t side)
{
    Bytes entry = bitmapFile(side, side, 32, 0, {}, Bytes(64, 0x55));
    return Bytes(entry.begin() + 14, entry.end());  // the entry is the bitmap without its file header
}

// A PNG entry whose header claims 2^32 - 1 pixels a side (the chunk's CRC is
// not checked this early).
Bytes hugePngEntry()
{
    Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    add(png, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 8, 6, 0, 0, 0, 0, 0, 0, 0});
    return png;
}

std::vector<HugeHeader> hugeHeaders()
{
    const Bytes pixels(64, 0x55);
    const Bytes lzwByte = subBlocks(plainLzw({1}, 2), 255);
    return {
        {"JpegBaseline65500Square", wholeDecode(PictureKind::jpeg),
         test::withJpegFrameSize(fixture("baseline-16x16.jpg"), 65500, 65500), messages::outOfResources.text},
        {"JpegProgressive65500Square", wholeDecode(PictureKind::jpeg),
         test::withJpegFrameSize(fixture("progressive-16x16.jpg"), 65500, 65500), messages::outOfResources.text},
        {"Gif65535Square", wholeDecode(PictureKind::gif), gifFile(1, 1, 65535, 65535, 1, 2, lzwByte),
         messages::outOfResources.text},
        {"GifZeroSizeTakesHugeScreen", wholeDecode(PictureKind::gif), gifFile(65535, 65535, 0, 0, 1, 2, lzwByte),
         messages::outOfResources.text},
        {"BitmapLargestSides", wholeDecode(PictureKind::bitmap), bitmapFile(INT32_MAX, INT32_MAX, 24, 0, {}, pixels),
         messages::outOfResources.text},
        {"BitmapTopDownLowestHeight", wholeDecode(PictureKind::bitmap),
         bitmapFile(65536, INT32_MIN, 1, 0, greyTable(2), pixels), messages::outOfResources.text},
        {"BitmapOneRowTooWide", wholeDecode(PictureKind::bitmap), bitmapFile(INT32_MAX, 1, 1, 0, greyTable(2), pixels),
         messages::outOfResources.text},
        {"BitmapJustOverTheLimit", wholeDecode(PictureKind::bitmap),
         bitmapFile(32768, 32769, 1, 0, greyTable(2), pixels), messages::outOfResources.text},
        {"BitmapRunLengthHuge", wholeDecode(PictureKind::bitmap), bitmapFile(40000, 40000, 8, 1, greyTable(4), {0, 1}),
         messages::outOfResources.text},
        {"IconEntryHuge", wholeDecode(PictureKind::icon), iconFile(hugeIconEntry(INT32_MAX / 2)),
         messages::outOfResources.text},
        {"IconPngEntryHuge", wholeDecode(PictureKind::icon), iconFile(hugePngEntry()), messages::outOfResources.text},
    };
}

class HugeHeaderTest : public ::testing::TestWithParam<HugeHeader> {};

TEST_P(HugeHeaderTest, IsRefusedBeforeAllocating)
{
    EXPECT_EQ(failureOf(GetParam().decode, GetParam().file), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Limits, HugeHeaderTest, ::testing::ValuesIn(hugeHeaders()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapLimits, ImageSizeFieldIsNotTrusted)
{
    // Claims 4 GB of pixel data for a 2 x 2 picture: only what the file holds is read.
    const Bytes rows{0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0};
    const Raster raster = decodePicture(PictureKind::bitmap, bitmapFile(2, 2, 24, 0, {}, rows, 0xFFFFFFFFu));
    ASSERT_EQ(raster.width(), 2);
    ASSERT_EQ(raster.height(), 2);
    EXPECT_EQ(raster.pixel(0, 1), rgb(255, 0, 0));
    EXPECT_EQ(raster.pixel(1, 1), rgb(0, 255, 255));
    EXPECT_EQ(raster.pixel(0, 0), rgb(0, 255, 0));
    EXPECT_EQ(raster.pixel(1, 0), rgb(0, 0, 255));
}

TEST(BitmapLimits, RunLengthMadeOfDeltas)
{
    // Every row: 500 times a one-pixel run of colour 3 and a delta one to the
    // right, then an end of line; 1000 rows, about 3 MB of codes.
    constexpr int side = 1000;
    Bytes data;
    for (int row = 0; row < side; ++row) {
        for (int pair = 0; pair < side / 2; ++pair)
            add(data, {1, 3, 0, 2, 1, 0});
        add(data, {0, 0});
    }
    add(data, {0, 1});
    const auto size = static_cast<std::uint32_t>(data.size());
    const Raster raster = decodePicture(PictureKind::bitmap, bitmapFile(side, side, 8, 1, greyTable(4), data, size));
    ASSERT_EQ(raster.width(), side);
    ASSERT_EQ(raster.height(), side);
    for (int y : {0, side / 2, side - 1}) {
        for (int x : {0, 2, side - 2})
            EXPECT_EQ(raster.pixel(x, y), rgb(3, 3, 3)) << x << ", " << y;
        for (int x : {1, 3, side - 1})
            EXPECT_EQ(raster.pixel(x, y), 0u) << x << ", " << y;  // skipped pixels are black
    }
}

TEST(BitmapLimits, DeltasFarPastThePicture)
{
    // A million deltas of 255 to the right on a 16 x 16 picture, then one
    // more pixel, which lies far outside.
    Bytes data;
    for (int i = 0; i < 1000000; ++i)
        add(data, {0, 2, 255, 0});
    add(data, {1, 1, 0, 1});
    Bytes prefix{4, 2};  // four pixels of colour 2 before the first delta
    append(prefix, data);
    const auto size = static_cast<std::uint32_t>(prefix.size());
    const Raster raster = decodePicture(PictureKind::bitmap, bitmapFile(16, 16, 8, 1, greyTable(4), prefix, size));
    ASSERT_EQ(raster.width(), 16);
    ASSERT_EQ(raster.height(), 16);
    EXPECT_EQ(raster.pixel(3, 15), rgb(2, 2, 2));  // the bottom row, stored first
    EXPECT_EQ(raster.pixel(4, 15), 0u);
    EXPECT_EQ(raster.pixel(0, 0), 0u);
}

// GIF data: many tiny sub-blocks and the longest LZW chains.

std::vector<std::uint8_t> patternIndices(std::size_t count)
{
    std::vector<std::uint8_t> indices(count);
    for (std::size_t i = 0; i < count; ++i)
        indices[i] = static_cast<std::uint8_t>((i * 7 + i / 1000) % 256);
    return indices;
}

TEST(GifLimits, AMillionOneByteSubBlocks)
{
    constexpr unsigned width = 1000;
    constexpr unsigned height = 900;
    const std::vector<std::uint8_t> indices = patternIndices(std::size_t{width} * height);
    const Bytes data = plainLzw(indices, 8);
    ASSERT_GT(data.size(), 1000000u);
    const Raster raster =
        decodePicture(PictureKind::gif, gifFile(width, height, width, height, 7, 8, subBlocks(data, 1)));
    ASSERT_EQ(raster.width(), static_cast<int>(width));
    ASSERT_EQ(raster.height(), static_cast<int>(height));
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{width} * height / 2 + 17, indices.size() - 1}) {
        const unsigned v = indices[i];
        EXPECT_EQ(raster.pixel(static_cast<int>(i % width), static_cast<int>(i / width)), rgb(v, v, v)) << i;
    }
}

// Codes that each define the next free code from the one before (the
// "KwKwK" case), so each chain is one entry longer than the last, until the
// table is full; then the longest code over and over.
Bytes longestChains(unsigned repeatsOfLongest)
{
    LzwCodeWriter writer(2);
    writer.emit(writer.clearCode());
    writer.emit(1);
    while (writer.nextCode() < 4096)
        writer.emit(writer.nextCode());
    for (unsigned i = 0; i < repeatsOfLongest; ++i)
        writer.emit(4095);
    writer.emit(writer.endCode());
    return writer.finish();
}

TEST(GifLimits, LongestChainsFillThePicture)
{
    // 1 + 2 + 3 + ... + 4091 pixels from the growing chains, then 4091 from
    // each repeat of code 4095: all colour 1, twice as many as fit.
    const Bytes data = longestChains(2048);
    const Raster raster = decodePicture(PictureKind::gif, gifFile(2048, 2048, 2048, 2048, 1, 2, subBlocks(data, 255)));
    ASSERT_EQ(raster.width(), 2048);
    ASSERT_EQ(raster.height(), 2048);
    int other = 0;
    for (int y = 0; y < raster.height(); ++y)
        for (Colour colour : raster.row(y))
            other += colour != rgb(1, 1, 1);
    EXPECT_EQ(other, 0);
}

TEST(GifLimits, LongestChainsIntoATinyPicture)
{
    // A quarter of a million codes of 4091 pixels each, for a 3 x 2 picture:
    // decoding stops at the last pixel, not at the end of the data.
    const Bytes data = longestChains(250000);
    const Raster raster = decodePicture(PictureKind::gif, gifFile(3, 2, 3, 2, 1, 2, subBlocks(data, 255)));
    ASSERT_EQ(raster.width(), 3);
    ASSERT_EQ(raster.height(), 2);
    EXPECT_EQ(raster.pixel(0, 0), rgb(1, 1, 1));
    EXPECT_EQ(raster.pixel(2, 1), rgb(1, 1, 1));
}

// A progressive JPEG whose last scan is repeated many times: each scan costs
// a pass over every block, so the scans must be bounded.

Bytes withRepeatedScans(Bytes file, unsigned repeats)
{
    // A DC refinement scan of the three components, with one byte of data.
    const Bytes scan{0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x10, 0x00};
    EXPECT_EQ(file[file.size() - 2], 0xFF);
    EXPECT_EQ(file[file.size() - 1], 0xD9);
    Bytes out(file.begin(), file.end() - 2);
    for (unsigned i = 0; i < repeats; ++i)
        append(out, scan);
    add(out, {0xFF, 0xD9});
    return out;
}

TEST(JpegLimits, ManyScansAreRefused)
{
    const Bytes file = withRepeatedScans(test::withJpegFrameSize(fixture("progressive-16x16.jpg"), 1024, 1024), 100000);
    EXPECT_EQ(failureOf(wholeDecode(PictureKind::jpeg), file), messages::outOfResources.text);
}

// Fewer scans than the scan limit, but over so many blocks (an 8192 x 8192
// frame) that together they pass the bound on the blocks the scans cover.
TEST(JpegLimits, ScansOverTooManyBlocksAreRefused)
{
    const Bytes file = withRepeatedScans(test::withJpegFrameSize(fixture("progressive-16x16.jpg"), 8192, 8192), 300);
    EXPECT_EQ(failureOf(wholeDecode(PictureKind::jpeg), file), messages::outOfResources.text);
}

TEST(JpegLimits, ScansUpToTheLimitDecode)
{
    const Bytes file = fixture("progressive-16x16.jpg");  // ten scans of its own
    const Raster raster = decodePicture(PictureKind::jpeg, withRepeatedScans(file, jpeg::maxScans - 10));
    EXPECT_EQ(raster.width(), 16);
    EXPECT_EQ(raster.height(), 16);
    EXPECT_EQ(failureOf(wholeDecode(PictureKind::jpeg), withRepeatedScans(file, jpeg::maxScans - 9)),
              messages::outOfResources.text);
}

// ---- small files, big claims: the most memory one decode may take ----

// What a picture of that many pixels takes as a raster, plus what any decode
// may hold besides.
// What a picture of that many pixels takes at that many bytes a pixel, plus
// what any decode may hold besides.
constexpr long peakAllowanceKilobytes(long pixels, long bytesPerPixel)
{
    return pixels * bytesPerPixel / 1024 + 160 * 1024;
}

std::string describe(const Raster& raster)
{
    return std::to_string(raster.width()) + " x " + std::to_string(raster.height());
}

struct BigClaim {
    const char* name;
    std::function<Bytes()> file;
    Decoder decode;
    std::string outcome;  // the picture's size, or the failure's message
    long pixels;          // of the raster the decode may hold
    long bytesPerPixel = 4; // the raster's, and what the decoder must hold per pixel besides
};

void PrintTo(const BigClaim& c, std::ostream* os) { *os << c.name; }

// The header of an interlaced 16-bit RGBA PNG, the widest rows libpng keeps.
Bytes pngHeaderOf(int width, int height)
{
    test::PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = 6;
    picture.bitDepth = 16;
    picture.interlaced = true;
    return test::writePngHeader(picture);
}

std::vector<BigClaim> bigClaims()
{
    return {
        // 229 KB of 1-bit rows: sampled to 32 x 32 while decoding.
        {"IconPngEntryOf32768x32767", [] { return fixture("png-entry-32768x32767.ico"); },
         wholeDecode(PictureKind::icon), "32 x 32", 32 * 32},
        // A header alone, interlaced: the passes combine in the raster itself.
        {"InterlacedPngOf16384x16384", [] { return pngHeaderOf(16384, 16384); }, wholeDecode(PictureKind::png),
         "16384 x 16384", 16384 * 16384},
        // 34 bytes: the raster and one row of indices, no buffer of its size.
        {"GifOf16384x16384", [] { return gifFile(16384, 16384, 16384, 16384, 0, 2, subBlocks({0x2C}, 255)); },
         wholeDecode(PictureKind::gif), "16384 x 16384", 16384 * 16384},
        // 540 bytes of empty progressive scans, 4:2:0: the raster and the
        // library's coefficients (2 bytes a pixel of luma, half that of chroma).
        {"ProgressiveJpegOf8192x8192",
         [] { return test::withJpegFrameSize(fixture("progressive-16x16.jpg"), 8192, 8192); },
         wholeDecode(PictureKind::jpeg), "8192 x 8192", 8192 * 8192, 4 + 3},
    };
}

class BigClaimTest : public testing::TestWithParam<BigClaim> {};

TEST_P(BigClaimTest, EndsRightWithinItsRasterAndABoundedRest)
{
    const BigClaim& claim = GetParam();
    const Bytes file = claim.file();
    const ChildRun run = runInChild([&] {
        try {
            return describe(claim.decode(file));
        } catch (const Error& error) {
            return std::string(error.what());
        }
    });
    EXPECT_EQ(run.outcome, claim.outcome);
    EXPECT_LE(run.peakKilobytes, peakAllowanceKilobytes(claim.pixels, claim.bytesPerPixel));
}

INSTANTIATE_TEST_SUITE_P(Files, BigClaimTest, testing::ValuesIn(bigClaims()),
                         [](const testing::TestParamInfo<BigClaim>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvalen::limits
