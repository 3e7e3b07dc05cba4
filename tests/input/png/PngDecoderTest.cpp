// PNG files decoded whole: every colour type, depth and interlacing against
// libpng's own simplified reader, composited on white; and the failures.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/Messages.h"
#include "input/PictureFormats.h"
#include "tests/input/WholeDecode.h"
#include "tests/support/FailureOf.h"
#include "tests/support/PngReader.h"
#include "tests/support/PngWriter.h"

namespace corvalen {
namespace {

using test::Bytes;
using test::PngPicture;

// Composited on white, worked out in floating point.
Colour overWhite(const std::uint8_t* rgba)
{
    const auto channel = [&](int i) {
        return static_cast<unsigned>(std::lround((rgba[i] * rgba[3] + 255.0 * (255 - rgba[3])) / 255.0));
    };
    return rgb(channel(0), channel(1), channel(2));
}

// The first pixel where the decode differs from the reference, or "same".
std::string firstDifference(const Raster& decoded, const test::RgbaImage& reference)
{
    if (decoded.width() != reference.width || decoded.height() != reference.height)
        return "size " + std::to_string(decoded.width()) + " x " + std::to_string(decoded.height());
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * reference.width + x) * 4;
            // The reference draws alpha 0 white, as the classic layout does.
            if ((decoded.pixel(x, y) & opaqueBits) != overWhite(&reference.pixels[at]))
                return "pixel " + std::to_string(x) + ", " + std::to_string(y);
        }
    return "same";
}

// The reference for 16-bit files, straight from their samples: libpng's
// simplified reader takes them through linear light, and gets interlaced
// ones with alpha wrong.
test::RgbaImage roundedSixteenBitSamples(const PngPicture& picture)
{
    const int channels = test::pngChannels(picture.colourType);
    const bool grey = picture.colourType == PNG_COLOR_TYPE_GRAY || picture.colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
    const bool alpha = picture.colourType == PNG_COLOR_TYPE_GRAY_ALPHA || picture.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    test::RgbaImage image{picture.width, picture.height, {}};
    for (std::size_t at = 0; at < picture.rows.size(); at += 2 * static_cast<std::size_t>(channels)) {
        std::uint8_t samples[4] = {0, 0, 0, 255};
        for (int c = 0; c < channels; ++c) {
            const unsigned sample = picture.rows[at + 2 * c] << 8 | picture.rows[at + 2 * c + 1];
            samples[c] = static_cast<std::uint8_t>(std::lround(sample * 255.0 / 65535.0));
        }
        if (grey)
            std::swap(samples[1], samples[3]);  // grey, alpha into place
        const std::uint8_t rgba[4] = {samples[0], grey ? samples[0] : samples[1], grey ? samples[0] : samples[2],
                                      alpha ? samples[3] : std::uint8_t{255}};
        image.pixels.insert(image.pixels.end(), rgba, rgba + 4);
    }
    return image;
}

test::RgbaImage reference(const PngPicture& picture, const Bytes& file)
{
    return picture.bitDepth == 16 ? roundedSixteenBitSamples(picture) : test::readPng(file);
}

struct Kind {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    bool paletteAlpha;
};

void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

class EveryKind : public ::testing::TestWithParam<Kind> {};

// Odd sides, so that packed rows end inside a byte and every Adam7 pass has
// its own short rows.
TEST_P(EveryKind, DecodesAsLibpngDoesOnWhite)
{
    const Kind& kind = GetParam();
    const PngPicture picture =
        test::noisyPng(37, 23, kind.colourType, kind.bitDepth, kind.interlaced, kind.paletteAlpha);
    const Bytes file = test::writePng(picture);
    EXPECT_EQ(firstDifference(decodePicture(PictureKind::png, file), reference(picture, file)), "same");
}

INSTANTIATE_TEST_SUITE_P(Png, EveryKind, ::testing::Values(
    Kind{"Grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
    Kind{"Grey2", PNG_COLOR_TYPE_GRAY, 2, false, false},
    Kind{"Grey4", PNG_COLOR_TYPE_GRAY, 4, false, false},
    Kind{"Grey8", PNG_COLOR_TYPE_GRAY, 8, false, false},
    Kind{"Grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
    Kind{"Palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
    Kind{"Palette4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
    Kind{"Palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false},
    Kind{"Palette8WithTransparency", PNG_COLOR_TYPE_PALETTE, 8, false, true},
    Kind{"Palette2WithTransparency", PNG_COLOR_TYPE_PALETTE, 2, false, true},
    Kind{"Rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
    Kind{"Rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
    Kind{"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
    Kind{"GreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
    Kind{"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
    Kind{"Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
    Kind{"InterlacedGrey1", PNG_COLOR_TYPE_GRAY, 1, true, false},
    Kind{"InterlacedPalette4WithTransparency", PNG_COLOR_TYPE_PALETTE, 4, true, true},
    Kind{"InterlacedRgb8", PNG_COLOR_TYPE_RGB, 8, true, false},
    Kind{"InterlacedRgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
    Kind{"InterlacedRgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngDecoder, OnePixelPicturesAndTheirEdges)
{
    // A 1 x 1 interlaced picture has rows in the first pass only.
    for (bool interlaced : {false, true}) {
        const Bytes file = test::writePng(test::noisyPng(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, interlaced));
        EXPECT_EQ(firstDifference(decodePicture(PictureKind::png, file), test::readPng(file)), "same") << interlaced;
    }
}

TEST(PngDecoder, GammaChunkIsIgnored)
{
    PngPicture picture = test::noisyPng(9, 5, PNG_COLOR_TYPE_RGB, 8, false);
    const Raster plain = decodePicture(PictureKind::png, test::writePng(picture));
    picture.gamma = 1.0;  // linear: libpng would brighten every mid-tone if asked to correct it
    const Raster withGamma = decodePicture(PictureKind::png, test::writePng(picture));
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            ASSERT_EQ(withGamma.pixel(x, y), plain.pixel(x, y)) << x << ", " << y;
}

TEST(PngDecoder, SixteenBitSamplesRoundToNearest)
{
    PngPicture picture = test::noisyPng(256, 1, PNG_COLOR_TYPE_GRAY, 16, false);
    // Around every rounding boundary: v * 257 + 128 lies half way between v and v + 1.
    for (unsigned x = 0; x < 256; ++x) {
        const unsigned sample = std::min(65535u, x * 257 + 127 + x % 3);
        picture.rows[x * 2] = static_cast<std::uint8_t>(sample >> 8);
        picture.rows[x * 2 + 1] = static_cast<std::uint8_t>(sample);
    }
    const Bytes file = test::writePng(picture);
    EXPECT_EQ(firstDifference(decodePicture(PictureKind::png, file), roundedSixteenBitSamples(picture)), "same");
}

// The file decoded, and of a file cut short the rows that came whole.
Raster decodeNotingCut(const Bytes& file, std::optional<int>& wholeRows)
{
    class CutNoted final : public RowsDecoded {
    public:
        explicit CutNoted(std::optional<int>& wholeRows) : wholeRows_(wholeRows) {}
        void sized(const Raster&) override {}
        void decoded(int) override {}
        void cutShort(int wholeRows) override { wholeRows_ = wholeRows; }

    private:
        std::optional<int>& wholeRows_;
    };
    CutNoted noted(wholeRows);
    Raster raster;
    pictureFormat(PictureKind::png).decode(file, raster, DecodeOptions{}, &noted);
    return raster;
}

Bytes firstPart(const Bytes& whole, double share)
{
    return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(whole.size()) * share));
}

// libpng reads image data in blocks of up to 8 KiB and needs each whole, so
// the rows of the block the cut falls in are lost with it. The rest is
// opaque white, in every layout: the page never shows through a lost row.
TEST(PngDecoder, FileCutShortKeepsItsWholeRowsAndWhitensTheRest)
{
    // Noise does not compress: half the file holds about half the rows (768 bytes each).
    const Bytes whole = test::writePng(test::noisyPng(256, 256, PNG_COLOR_TYPE_RGB, 8, false));
    const Raster reference = decodePicture(PictureKind::png, whole);
    std::optional<int> wholeRows;
    const Raster cut = decodeNotingCut(firstPart(whole, 0.5), wholeRows);
    ASSERT_EQ(cut.width(), 256);
    ASSERT_EQ(cut.height(), 256);
    int kept = 0;
    while (kept < 256 && std::equal(cut.row(kept).begin(), cut.row(kept).end(), reference.row(kept).begin()))
        ++kept;
    EXPECT_GT(kept, 128 - 8192 / 768 - 2);
    EXPECT_LT(kept, 128);
    EXPECT_EQ(wholeRows, kept);
    for (int y = kept; y < 256; ++y)
        for (Colour pixel : cut.row(y))
            ASSERT_EQ(pixel, rgb(255, 255, 255)) << y;
}

// Cut in the last pass, which carries the odd rows: every even row is whole,
// the odd ones up to the cut too, and every pixel is either the picture's
// or opaque white, never one left transparent.
TEST(PngDecoder, InterlacedFileCutShortKeepsEveryPixelOfThePassesRead)
{
    const Bytes whole = test::writePng(test::noisyPng(256, 256, PNG_COLOR_TYPE_RGB, 8, true));
    const Raster reference = decodePicture(PictureKind::png, whole);
    std::optional<int> wholeRows;
    const Raster cut = decodeNotingCut(firstPart(whole, 0.75), wholeRows);
    int rowsLikeThePicture = 0;
    for (int y = 0; y < 256; ++y) {
        int same = 0;
        for (int x = 0; x < 256; ++x) {
            const Colour pixel = cut.pixel(x, y);
            ASSERT_TRUE(pixel == reference.pixel(x, y) || pixel == rgb(255, 255, 255)) << x << ", " << y;
            same += pixel == reference.pixel(x, y);
        }
        if (y % 2 == 0) {
            ASSERT_EQ(same, 256) << y;
        }
        rowsLikeThePicture += same == 256;
    }
    ASSERT_TRUE(wholeRows.has_value());
    EXPECT_EQ(*wholeRows, rowsLikeThePicture);
    EXPECT_GT(*wholeRows, 128);
    EXPECT_LT(*wholeRows, 256);
}

// A small file's picture with the header's size changed, its checksum made
// to fit: data for 16 x 16 pixels under a header that claims far more.
Bytes claimingSize(std::uint32_t width, std::uint32_t height)
{
    Bytes file = test::writePng(test::noisyPng(16, 16, PNG_COLOR_TYPE_RGB, 8, false));
    constexpr std::size_t header = 8 + 8; // signature, then the IHDR chunk's length and type
    for (int byte = 0; byte < 4; ++byte) {
        file.at(header + byte) = static_cast<std::uint8_t>(width >> (24 - 8 * byte));
        file.at(header + 4 + byte) = static_cast<std::uint8_t>(height >> (24 - 8 * byte));
    }
    const uLong crc = crc32(crc32(0, nullptr, 0), file.data() + 12, 4 + 13);
    for (int byte = 0; byte < 4; ++byte)
        file.at(header + 13 + byte) = static_cast<std::uint8_t>(crc >> (24 - 8 * byte));
    return file;
}

// Refused before the raster is made: a few hundred bytes whose header claims
// 20000 x 20000 pixels cost neither the 1.6 GB of the raster nor the time to
// clear it (where memory is not mapped lazily, as in WebAssembly). A file
// whose first row is cut short is still drawn white at its full size.
TEST(PngDecoder, DataNotValidFromItsStartIsRefusedBeforeTheRasterIsMade)
{
    class SizeNoted final : public RowsDecoded {
    public:
        void sized(const Raster&) override { sized_ = true; }
        void decoded(int) override {}
        bool sized_ = false;
    };
    SizeNoted noted;
    Raster raster;
    const Bytes bomb = claimingSize(20000, 20000);
    EXPECT_EQ(test::failureOf([&] { pictureFormat(PictureKind::png).decode(bomb, raster, DecodeOptions{}, &noted); }),
              messages::pngNotValid.text);
    EXPECT_FALSE(noted.sized_);
    EXPECT_TRUE(raster.empty());

    const Bytes whole = test::writePng(test::noisyPng(300, 40, PNG_COLOR_TYPE_RGB, 8, false));
    std::optional<int> wholeRows;
    const Raster cut = decodeNotingCut(Bytes(whole.begin(), whole.begin() + 60), wholeRows);
    ASSERT_EQ(cut.width(), 300);
    ASSERT_EQ(cut.height(), 40);
    EXPECT_EQ(wholeRows, 0);
    for (int y = 0; y < cut.height(); ++y)
        for (const Colour pixel : cut.row(y))
            ASSERT_EQ(pixel, rgb(255, 255, 255)) << y;
}

// A whole file is not cut short.
TEST(PngDecoder, WholeFileSaysNoCut)
{
    std::optional<int> wholeRows;
    decodeNotingCut(test::writePng(test::noisyPng(16, 16, PNG_COLOR_TYPE_RGB, 8, true)), wholeRows);
    EXPECT_FALSE(wholeRows.has_value());
}

struct TransparencyCase {
    const char* name;
    PngPicture picture;
    std::vector<Colour> expected;  // the one row
};

const Colour transparentWhite = transparentOver(rgb(255, 255, 255));

PngPicture oneRow(int colourType, int width, Bytes samples)
{
    PngPicture picture;
    picture.width = width;
    picture.colourType = colourType;
    picture.rows = std::move(samples);
    return picture;
}

std::vector<TransparencyCase> transparencyCases()
{
    PngPicture greyWithKey = oneRow(PNG_COLOR_TYPE_GRAY, 3, {0, 7, 255});
    greyWithKey.transparentGrey = 7;
    PngPicture palette = oneRow(PNG_COLOR_TYPE_PALETTE, 3, {0, 1, 2});
    palette.palette = {{{10, 20, 30}}, {{200, 0, 0}}, {{0, 0, 0}}};
    palette.paletteAlpha = {0, 255};  // the third entry has none: opaque
    return {
        // Alpha 1 is nearly white, but not transparent; 128 is half way.
        {"Rgba", oneRow(PNG_COLOR_TYPE_RGB_ALPHA, 4, {10, 20, 30, 0, 10, 20, 30, 255, 0, 0, 0, 128, 200, 100, 50, 1}),
         {transparentWhite, rgb(10, 20, 30), rgb(127, 127, 127), rgb(255, 254, 254)}},
        {"GreyAlpha", oneRow(PNG_COLOR_TYPE_GRAY_ALPHA, 2, {90, 0, 90, 255}), {transparentWhite, rgb(90, 90, 90)}},
        {"GreyWithTransparentSample", greyWithKey, {rgb(0, 0, 0), transparentWhite, rgb(255, 255, 255)}},
        {"PaletteWithTransparentEntry", palette, {transparentWhite, rgb(200, 0, 0), rgb(0, 0, 0)}},
        {"NoAlphaNothingTransparent", oneRow(PNG_COLOR_TYPE_RGB, 1, {255, 255, 255}), {rgb(255, 255, 255)}},
    };
}

class PngTransparency : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(PngTransparency, AlphaZeroIsTransparentTheRestOnWhite)
{
    const Raster decoded = decodePicture(PictureKind::png, test::writePng(GetParam().picture));
    ASSERT_EQ(decoded.width(), static_cast<int>(GetParam().expected.size()));
    for (int x = 0; x < decoded.width(); ++x)
        EXPECT_EQ(decoded.pixel(x, 0), GetParam().expected[static_cast<std::size_t>(x)]) << x;
    EXPECT_TRUE(decoded.mayHoldTransparency() || std::none_of(GetParam().expected.begin(), GetParam().expected.end(), isTransparent));
}

INSTANTIATE_TEST_SUITE_P(Png, PngTransparency, ::testing::ValuesIn(transparencyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngDecoder, BackgroundTakesTransparencyEverywhere)
{
    const PngPicture picture = oneRow(PNG_COLOR_TYPE_RGB_ALPHA, 3, {10, 20, 30, 0, 10, 20, 30, 255, 0, 0, 0, 128});
    const Raster decoded = decodePicture(PictureKind::png, test::writePng(picture), DecodeOptions{rgb(0, 0, 255)});
    EXPECT_FALSE(decoded.mayHoldTransparency());
    EXPECT_EQ(decoded.pixel(0, 0), rgb(0, 0, 255));
    EXPECT_EQ(decoded.pixel(1, 0), rgb(10, 20, 30));
    EXPECT_EQ(decoded.pixel(2, 0), rgb(0, 0, 127));  // (0 x 128 + 255 x 127 + 127) div 255 in blue only
}

Bytes withByteFlipped(Bytes file, std::size_t at)
{
    file.at(at) ^= 0x5A;
    return file;
}

struct Damage {
    const char* name;
    Bytes file;
    std::string_view message;
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

std::vector<Damage> damages()
{
    const Bytes good = test::writePng(test::noisyPng(16, 16, PNG_COLOR_TYPE_RGB, 8, false));
    PngPicture tooWide = test::noisyPng(1, 1, PNG_COLOR_TYPE_GRAY, 1, false);
    tooWide.width = 32768;
    tooWide.height = 32769;
    PngPicture oneLongRow = tooWide;
    oneLongRow.width = 0x7FFFFFFF;
    oneLongRow.height = 1;
    return {
        {"Empty", {}, messages::pngNotValid.text},
        {"SignatureOnly", Bytes(good.begin(), good.begin() + 8), messages::pngNotValid.text},
        {"NoSignature", withByteFlipped(good, 1), messages::pngNotValid.text},
        {"HeaderDamaged", withByteFlipped(good, 17), messages::pngNotValid.text},  // its CRC no longer fits
        {"ImageDataDamaged", withByteFlipped(good, good.size() - 40), messages::pngNotValid.text},
        {"ABitmap", {'B', 'M', 0, 0, 0, 0}, messages::pngNotValid.text},
        {"OverThePixelLimit", test::writePngHeader(tooWide), messages::outOfResources.text},
        {"OneRowOverThePixelLimit", test::writePngHeader(oneLongRow), messages::outOfResources.text},
    };
}

class DamagedPng : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedPng, FailsWithTheMessage)
{
    EXPECT_EQ(test::failureOf(wholeDecode(PictureKind::png), GetParam().file), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Png, DamagedPng, ::testing::ValuesIn(damages()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvalen
