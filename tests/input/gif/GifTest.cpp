/*
 * Table-driven tests of the GIF decoder. Each GifCase builds a file with the writer helpers
 * (header, extensions, images, trailer) and gives either the exact message decoding must fail
 * with, or the pixels it must give. The parameterised test sends failing cases through failureOf
 * with wholeDecode. Other cases go through decodePicture and are compared with a raster rebuilt
 * from the expected pixel list. Separate tests cover the background option standing in for the
 * transparent entry, and large LZW streams: a full code table, long single-colour runs and
 * one-byte sub-blocks.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/Messages.h"
#include "input/PictureFormats.h"
#include "tests/input/WholeDecode.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/FailureOf.h"
#include "tests/support/GifWriter.h"
#include "tests/support/ReferencePictures.h"

namespace corvalen::test {
namespace {

// Four distinct colours, so every index from 0 to 3 shows up as its own colour in a result.
const Colour c0 = rgb(10, 20, 30);
const Colour c1 = rgb(255, 0, 0);
const Colour c2 = rgb(0, 255, 0);
const Colour c3 = rgb(0, 0, 255);
const std::vector<Colour> palette = {c0, c1, c2, c3};
// The same size as palette but with different colours, so a result shows which table the decoder
// used.
const std::vector<Colour> otherPalette = {rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3), rgb(4, 4, 4)};

Bytes withTrailer(Bytes bytes)
{
    // 0x3B is the GIF trailer byte, which ends the stream.
    bytes.push_back(0x3B);
    return bytes;
}

// A 3 x 2 image over the global four-colour table.
GifImageSpec smallImage()
{
    GifImageSpec image;
    image.width = 3;
    image.height = 2;
    // Covers all four table entries, with 2 and 1 used twice.
    image.indices = {0, 1, 2, 3, 2, 1};
    return image;
}

// The signature is a parameter so that the version tests can vary its case and its digits.
Bytes smallGif(const std::string& signature = "GIF89a")
{
    Bytes bytes = gifHeader(3, 2, palette, 1, signature);
    appendImage(bytes, smallImage());
    return withTrailer(bytes);
}

Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Expected picture: its width and its pixels, row after row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;
};

Picture picture(int width, int height, const std::vector<Colour>& pixels) { return {width, height, pixels}; }

// The indices 0,1,2,3,2,1 of smallImage read through palette.
Picture smallPicture() { return picture(3, 2, {c0, c1, c2, c3, c2, c1}); }

// The small picture with one palette entry transparent, keeping its colour.
Picture smallPictureWithTransparent(Colour entry)
{
    // Every pixel whose colour equals entry is replaced by transparentOver(entry), which keeps the
    // same RGB.
    Picture result = smallPicture();
    for (Colour& pixel : result.pixels)
        if (pixel == entry)
            pixel = transparentOver(entry);
    return result;
}

// The small image after a graphic control extension with this packed byte.
Bytes smallGifWithControl(std::uint8_t packed, std::uint8_t transparentIndex)
{
    Bytes b = gifHeader(3, 2, palette, 1);
    // A graphic control extension: introducer 0x21, label 0xF9, block size 4, packed byte, two
    // delay bytes, transparent index and a 0 terminator. The tests below show that only bit 0 of
    // packed turns transparency on.
    b.insert(b.end(), {0x21, 0xF9, 4, packed, 10, 0, transparentIndex, 0});
    appendImage(b, smallImage());
    return withTrailer(b);
}

struct GifCase {
    std::string name;
    Bytes file;
    // For cases that must decode, the expected picture is the one to compare against.
    std::string error;  // "" when the file must decode
    Picture expected;
};

std::vector<GifCase> gifCases()
{
    std::vector<GifCase> cases;
    // expected defaults to an empty picture, which is what both the failing cases and the empty
    // results use.
    auto add = [&](std::string name, Bytes file, std::string_view error, Picture expected = {}) {
        cases.push_back({std::move(name), std::move(file), std::string(error), std::move(expected)});
    };
    const Bytes small = smallGif();
    // 13 bytes: the 6-byte signature plus the 7-byte logical screen descriptor.
    const std::size_t headerAndScreen = 13;
    // Adds the four-colour global table of 4 × 3 bytes, so the image descriptor starts at byte 25.
    const std::size_t beforeImage = headerAndScreen + 12;

    add("Plain", small, "", smallPicture());
    add("LowerCaseHeader", smallGif("gif89a"), "", smallPicture());
    add("MixedCase87a", smallGif("Gif87A"), "", smallPicture());
    add("UnknownVersion", smallGif("GIF88a"), messages::unknownGifVersion.text);
    add("NotAGif", smallGif("BM6789"), messages::unknownGifVersion.text);
    // A file with no bytes is not an error: it decodes to an empty picture.
    add("EmptyFile", {}, "", Picture{});
    // 4 bytes ends inside the signature, and 10 bytes inside the screen descriptor.
    add("EndsInHeader", cut(small, 4), messages::streamReadError.text);
    add("EndsInScreenDescriptor", cut(small, 10), messages::streamReadError.text);
    // 18 bytes ends part way through the global table.
    add("EndsInGlobalTable", cut(small, headerAndScreen + 5), messages::streamReadError.text);
    // 30 bytes ends inside the 10-byte image descriptor, which spans bytes 25 to 34. 35 bytes
    // holds the whole descriptor but not the code-size byte.
    add("EndsInImageDescriptor", cut(small, beforeImage + 5), messages::streamReadError.text);
    add("EndsBeforeCodeSize", cut(small, beforeImage + 10), messages::streamReadError.text);
    // 36 bytes keeps the code size but no image data. The picture still decodes at full size, with
    // every pixel at index 0.
    add("EndsAfterCodeSize", cut(small, beforeImage + 11), "", picture(3, 2, {c0, c0, c0, c0, c0, c0}));
    // Dropping only the trailer still gives the whole picture.
    add("NoTrailer", cut(small, small.size() - 1), "", smallPicture());
    add("ZeroBytesBetweenBlocks", [&] {
        Bytes b = gifHeader(3, 2, palette, 1);
        b.insert(b.end(), {0, 0, 0});
        appendImage(b, smallImage());
        b.insert(b.end(), {0, 0});
        return withTrailer(b);
    }(), "", smallPicture());
    // A file with a table and a trailer but no image decodes to an empty picture.
    add("NoImage", withTrailer(gifHeader(3, 2, palette, 1)), "", Picture{});
    // Neither a global nor a local table: the size argument -1 writes no table. Across the calls
    // the argument is 0 for two entries, 1 for four and 7 for 256.
    add("NoColourTable", [] {
        Bytes b = gifHeader(3, 2, {}, -1);
        appendImage(b, smallImage());
        return withTrailer(b);
    }(), messages::wrongNumberOfColors.text);
    add("LocalTableWins", [] {
        Bytes b = gifHeader(3, 2, otherPalette, 1);
        GifImageSpec image = smallImage();
        image.local = palette;
        image.localSizeBits = 1;
        appendImage(b, image);
        return withTrailer(b);
    }(), "", smallPicture());
    add("EndsInLocalTable", [] {
        Bytes b = gifHeader(3, 2, {}, -1);
        GifImageSpec image = smallImage();
        image.local = palette;
        image.localSizeBits = 1;
        appendImage(b, image);
        // With no global table the image descriptor starts at 13. The cut keeps its 10 bytes plus
        // 7 of the 12 local-table bytes.
        return cut(b, headerAndScreen + 10 + 7);
    }(), messages::streamReadError.text);
    // The result takes the image's 3 × 2 size, not the 40 × 30 screen.
    add("ImageSmallerThanScreen", [] {
        Bytes b = gifHeader(40, 30, palette, 1);
        appendImage(b, smallImage());
        return withTrailer(b);
    }(), "", smallPicture());
    // A width of 0 falls back to the screen width of 2, while the image's own height of 3 is kept.
    // The six indices then fill 2 × 3.
    add("ZeroWidthTakesScreenWidth", [] {
        Bytes b = gifHeader(2, 9, palette, 1);
        GifImageSpec image = smallImage();
        image.width = 0;
        image.height = 3;
        appendImage(b, image);
        return withTrailer(b);
    }(), "", picture(2, 3, {c0, c1, c2, c3, c2, c1}));
    add("ZeroSizeOnZeroScreen", [] {
        Bytes b = gifHeader(0, 0, palette, 1);
        GifImageSpec image = smallImage();
        image.width = 0;
        appendImage(b, image);
        return withTrailer(b);
    }(), "", Picture{});
    // Only the first image is returned, at its own 3 × 2 size rather than the 5 × 5 screen. Its
    // control makes index 0 transparent. The NETSCAPE application block before it is skipped.
    add("AnimatedGivesFirstImageAtItsSize", [] {
        Bytes b = gifHeader(5, 5, palette, 1);
        b.insert(b.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
        appendGraphicControl(b, 0);
        appendImage(b, smallImage());
        appendGraphicControl(b, 0);
        GifImageSpec second;
        second.width = 5;
        second.height = 5;
        second.indices = Bytes(25, 3);
        appendImage(b, second);
        return withTrailer(b);
    }(), "", smallPictureWithTransparent(c0));
    add("InterlacedRowsInFourPasses", [] {
        Bytes b = gifHeader(1, 10, palette, 1);
        GifImageSpec image;
        image.width = 1;
        image.height = 10;
        image.interlaced = true;
        // Rows in file order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        image.indices = {0, 1, 2, 3, 3, 1, 2, 0, 1, 3};
        appendImage(b, image);
        return withTrailer(b);
    }(), "", picture(1, 10, {c0, c1, c3, c2, c2, c0, c3, c1, c1, c3}));
    // With a height of 1, only the first pass holds a row.
    add("InterlacedSingleRow", [] {
        Bytes b = gifHeader(2, 1, palette, 1);
        GifImageSpec image;
        image.width = 2;
        image.height = 1;
        image.interlaced = true;
        image.indices = {3, 2};
        appendImage(b, image);
        return withTrailer(b);
    }(), "", picture(2, 1, {c3, c2}));
    // Three indices for six pixels and no end code. Row 0 gets c1,c2, row 1 gets c3 then index 0,
    // and row 2 is all index 0.
    add("DataStopsHalfWay", [] {
        Bytes b = gifHeader(2, 3, palette, 1);
        GifImageSpec image;
        image.width = 2;
        image.height = 3;
        image.indices = {1, 2, 3};
        image.withEndCode = false;
        appendImage(b, image);
        return withTrailer(b);
    }(), "", picture(2, 3, {c1, c2, c3, c0, c0, c0}));
    // The indices past the second pixel are dropped without an error.
    add("DataBeyondLastPixelIgnored", [] {
        Bytes b = gifHeader(2, 1, palette, 1);
        GifImageSpec image;
        image.width = 2;
        image.height = 1;
        image.indices = {1, 2, 3, 3, 3, 1};
        appendImage(b, image);
        return withTrailer(b);
    }(), "", picture(2, 1, {c1, c2}));
    add("SubBlockCutByEndOfFile", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        GifImageSpec image = smallImage();
        image.withEndCode = false;
        appendImage(b, image);
        b.back() = 200;  // the terminator becomes a sub-block that the file cuts off
        b.insert(b.end(), {0xAB, 0xCD});
        return b;
    }(), "", smallPicture());
    // Comment (0xFE), plain text (0x01) and application (0xFF) extensions are all skipped, both
    // before the image and after it.
    add("ExtensionsSkipped", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendExtension(b, 0xFE, {'h', 'e', 'l', 'l', 'o'});
        appendExtension(b, 0x01, Bytes(12, 0x2C));
        appendExtension(b, 0xFF, {'A', 'N', 'I', 'M', 'E', 'X', 'T', 'S', '1', '.', '0'});
        appendImage(b, smallImage());
        appendExtension(b, 0xFE, Bytes(300, 0x21));
        return withTrailer(b);
    }(), "", smallPicture());
    add("TransparentColourKeepsItsRgb", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendGraphicControl(b, 2);
        appendImage(b, smallImage());
        return withTrailer(b);
    }(), "", smallPictureWithTransparent(c2));
    add("GraphicControlIsAlwaysSixBytes", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        // The block size says 10, but the decoder reads the six bytes of the usual layout, so the
        // packed 0x01 and index 2 still apply.
        b.insert(b.end(), {0x21, 0xF9, 10, 0x01, 10, 0, 2, 0});  // a block size that lies
        appendImage(b, smallImage());
        return withTrailer(b);
    }(), "", smallPictureWithTransparent(c2));
    add("TransparentIndexWithoutItsFlagIsOpaque", smallGifWithControl(0x00, 2), "", smallPicture());
    // 0xFE sets every bit except bit 0, so no entry becomes transparent.
    add("OnlyTheTransparencyBitOfThePackedByteCounts", smallGifWithControl(0xFE, 1), "", smallPicture());
    // Index 5 is past the four entries, so no pixel is transparent.
    add("TransparentIndexPastTheTableIsIgnored", smallGifWithControl(0x01, 5), "", smallPicture());
    add("LastGraphicControlBeforeTheImageCounts", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendGraphicControl(b, 1);
        // The second control replaces the first, so index 3 becomes transparent rather than 1.
        appendGraphicControl(b, 3);
        appendImage(b, smallImage());
        return withTrailer(b);
    }(), "", smallPictureWithTransparent(c3));
    add("GraphicControlAfterTheImageChangesNothing", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendImage(b, smallImage());
        // This control comes only before the second image, which is never returned.
        appendGraphicControl(b, 1);
        appendImage(b, smallImage());
        return withTrailer(b);
    }(), "", smallPicture());
    add("TransparentLocalEntry", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendGraphicControl(b, 0);
        GifImageSpec image = smallImage();
        image.local = otherPalette;
        image.localSizeBits = 1;
        appendImage(b, image);
        return withTrailer(b);
    }(), "", picture(3, 2, {transparentOver(otherPalette[0]), otherPalette[1], otherPalette[2], otherPalette[3], otherPalette[2], otherPalette[1]}));
    add("TwoColourTransparentReadsOwnColours", [] {
        Bytes b = gifHeader(2, 1, {c2, c3}, 0);
        appendGraphicControl(b, 1);
        GifImageSpec image;
        image.width = 2;
        image.height = 1;
        image.indices = {1, 0};
        appendImage(b, image);
        // Index 1 of the two-entry table is transparent, so the first pixel keeps c3's RGB.
        return withTrailer(b);
    }(), "", picture(2, 1, {transparentOver(c3), c2}));
    add("UnknownLabelAfterFifthImage", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        for (int i = 0; i < 5; ++i)
            appendImage(b, smallImage());
        appendExtension(b, 0xAB, {1, 2, 3});
        return withTrailer(b);
    }(), "Unrecognized extension block: AB");
    add("UnknownLabelBeforeImage", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendExtension(b, 0x02, {});
        appendImage(b, smallImage());
        return withTrailer(b);
    }(), "Unrecognized extension block: 02");
    add("EndsAfterExtensionIntroducer", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        b.push_back(0x21);
        return b;
    }(), messages::streamReadError.text);
    add("EndsInGraphicControl", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendGraphicControl(b, 0);
        // Dropping 2 bytes cuts the control block before its index and terminator.
        return cut(b, b.size() - 2);
    }(), messages::streamReadError.text);
    add("EndsInComment", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendExtension(b, 0xFE, Bytes(20, 'x'));
        return cut(b, b.size() - 5);
    }(), messages::streamReadError.text);
    add("CommentWithoutTerminator", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendExtension(b, 0xFE, Bytes(20, 'x'));
        // Only the 0 terminator of the comment's sub-blocks is missing, and that alone is a read
        // error.
        return cut(b, b.size() - 1);
    }(), messages::streamReadError.text);
    add("StrayByteBeforeImage", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        b.push_back(0x42);
        appendImage(b, smallImage());
        return withTrailer(b);
    }(), messages::streamReadError.text);
    add("StrayByteAfterImageDataEndsQuietly", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendImage(b, smallImage());
        b.insert(b.end(), {0, 0x42});
        appendExtension(b, 0xAB, {});  // never reached
        // After the image, the 0 is passed over like the zero bytes between blocks, and then 0x42
        // ends decoding without an error. The 0xAB extension after it would otherwise fail.
        return withTrailer(b);
    }(), "", smallPicture());
    add("StrayByteAfterExtensionFails", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        appendImage(b, smallImage());
        appendExtension(b, 0xFE, {'x'});
        b.push_back(0x42);
        return withTrailer(b);
    }(), messages::streamReadError.text);
    add("CodeSizeOneClampedToTwo", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        GifImageSpec image = smallImage();
        // The data is written at the usual code size, and a declared size of 1 is read as 2.
        image.declaredCodeSize = 1;
        appendImage(b, image);
        return withTrailer(b);
    }(), "", smallPicture());
    add("CodeSizeElevenClampedToNine", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        GifImageSpec image = smallImage();
        image.minimumCodeSize = 9;
        // The data is coded at 9 bits, and the declared 11 is read as 9.
        image.declaredCodeSize = 11;
        appendImage(b, image);
        return withTrailer(b);
    }(), "", smallPicture());
    add("IndicesModuloTableSize", [] {
        Bytes b = gifHeader(3, 2, palette, 1);
        GifImageSpec image = smallImage();
        image.minimumCodeSize = 8;
        image.indices = {4, 5, 6, 7, 255, 130};
        appendImage(b, image);
        return withTrailer(b);
    }(), "", picture(3, 2, {c0, c1, c2, c3, c3, c2}));
    add("OverPixelLimit", [] {
        Bytes b = gifHeader(65535, 65535, palette, 1);
        GifImageSpec image = smallImage();
        image.width = 65535;
        image.height = 65535;
        appendImage(b, image);
        // 65535 × 65535 pixels goes over the decoder's pixel limit, so it fails with
        // outOfResources.
        return withTrailer(b);
    }(), messages::outOfResources.text);
    return cases;
}

void PrintTo(const GifCase& c, std::ostream* os) { *os << c.name; }

class GifCaseTest : public testing::TestWithParam<GifCase> {};

TEST_P(GifCaseTest, DecodesOrFailsAsExpected)
{
    const GifCase& c = GetParam();
    if (!c.error.empty()) {
        // failureOf gives "decoded" when nothing is thrown, so a file that decodes when it should
        // fail fails this comparison.
        EXPECT_EQ(failureOf(wholeDecode(PictureKind::gif), c.file), c.error);
        return;
    }
    const Raster raster = decodePicture(PictureKind::gif, c.file);
    // Pixel i goes to (i % width, i / width). For an empty picture the list is empty, so the
    // division by a width of 0 is never reached.
    Raster expected(c.expected.width, c.expected.height);
    for (int i = 0; i < static_cast<int>(c.expected.pixels.size()); ++i)
        expected.setPixel(i % c.expected.width, i / c.expected.width, c.expected.pixels[static_cast<std::size_t>(i)]);
    EXPECT_EQ(firstDifference(raster, expected), "");
}

INSTANTIATE_TEST_SUITE_P(Gif, GifCaseTest, testing::ValuesIn(gifCases()),
                         [](const testing::TestParamInfo<GifCase>& info) { return info.param.name; });

TEST(Gif, BackgroundTakesTheTransparentEntrysPlace)
{
    const Colour background = rgb(7, 8, 9);
    // Index 1 is transparent, and the background option puts its colour in place of that entry.
    // The raster then holds no transparency.
    const Raster raster = decodePicture(PictureKind::gif, smallGifWithControl(0x01, 1), DecodeOptions{background});
    EXPECT_FALSE(raster.mayHoldTransparency());
    EXPECT_EQ(firstDifference(raster, [&] {
        Raster expected(3, 2);
        const Colour pixels[] = {c0, background, c2, c3, c2, background};
        for (int i = 0; i < 6; ++i)
            expected.setPixel(i % 3, i / 3, pixels[i]);
        return expected;
    }()), "");
}

Bytes randomIndices(std::size_t count, unsigned colours, unsigned seed)
{
    // A fixed seed makes the indices the same on every run.
    std::mt19937 random(seed);
    Bytes indices(count);
    for (auto& index : indices)
        index = static_cast<std::uint8_t>(random() % colours);
    return indices;
}

std::vector<Colour> greyRamp()
{
    std::vector<Colour> colours;
    for (unsigned i = 0; i < 256; ++i)
        colours.push_back(rgb(i, 255 - i, i / 2));
    return colours;
}

// Enough data to fill the 4096-entry table, grow codes to 12 bits and keep
// decoding with the table frozen.
TEST(GifDecodeTest, LargeImageWithFullTable)
{
    const int width = 301, height = 203;
    // 301 × 203 = 61103 random 8-bit indices. Random data gives few repeats, so new codes keep
    // being added until the table is full.
    const Bytes indices = randomIndices(width * height, 256, 7);
    Bytes b = gifHeader(width, height, greyRamp(), 7);
    GifImageSpec image;
    image.width = width;
    image.height = height;
    image.indices = indices;
    image.minimumCodeSize = 8;
    appendImage(b, image);
    const Raster raster = decodePicture(PictureKind::gif, withTrailer(b));
    ASSERT_EQ(raster.width(), width);
    ASSERT_EQ(raster.height(), height);
    const auto colours = greyRamp();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(raster.pixel(x, y), colours[indices[static_cast<std::size_t>(y * width + x)]]) << x << "," << y;
}

// A long run of one colour is coded mostly with codes defined by the code itself.
TEST(GifDecodeTest, LongRunOfOneColour)
{
    Bytes b = gifHeader(1000, 100, palette, 1);
    GifImageSpec image;
    image.width = 1000;
    image.height = 100;
    // 1000 × 100 = 100000 pixels, all index 2.
    image.indices = Bytes(100000, 2);
    appendImage(b, image);
    const Raster raster = decodePicture(PictureKind::gif, withTrailer(b));
    for (int y = 0; y < raster.height(); ++y)
        for (Colour colour : raster.row(y))
            ASSERT_EQ(colour, c2);
}

// Data in one-byte sub-blocks is joined in one pass; the picture is the same.
TEST(GifDecodeTest, OneByteSubBlocks)
{
    const Bytes indices = randomIndices(200 * 200, 4, 11);
    Bytes b = gifHeader(200, 200, palette, 1);
    // A hand-written image descriptor: separator 0x2C, left and top 0, width and height 200 in
    // little-endian order, packed 0 (no local table), and minimum code size 2.
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 200, 0, 200, 0, 0, 2});
    // The LZW data is split into sub-blocks of one byte each, so the code stream crosses a block
    // boundary at every byte.
    appendSubBlocks(b, lzwEncode(indices, 2), 1);
    const Raster raster = decodePicture(PictureKind::gif, withTrailer(b));
    ASSERT_EQ(raster.width(), 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(raster.pixel(x, y), palette[indices[static_cast<std::size_t>(y * 200 + x)]]);
}

} // namespace
} // namespace corvalen::test
