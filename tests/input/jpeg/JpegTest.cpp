/*
 * Checks the JPEG decoder against reference decodes and against the failures it must give.
 * Parameterised suites compare each fixture with a djpeg decode pixel by pixel, and feed fixture
 * or generated bytes into whole decodes that must fail with a given message. Other tests cover the
 * grey levels and dithering of quantised files, the colours and inversion of four-component files
 * (checked against raw libjpeg CMYK samples), the top byte of every pixel, and the order in which
 * a RowsDecoded listener is told rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "common/Messages.h"
#include "input/PictureFormats.h"
#include "tests/input/WholeDecode.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/FailureOf.h"
#include "tests/support/JpegFrame.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TestData.h"

namespace corvalen::test {
namespace {

// Paths are relative to the fixture root, so every JPEG fixture and its reference decode live in
// input/jpeg/fixtures.
Bytes fixture(const std::string& name) { return loadFile(fixturePath("input/jpeg/fixtures/" + name)); }

std::string errorOf(const Bytes& file)
{
    // Runs a whole JPEG decode of the file and gives back the text of its failure, which the error
    // tests compare with the expected message.
    return failureOf(wholeDecode(PictureKind::jpeg), file);
}

// Files made with cjpeg from one picture, and their decodes by the library's
// own djpeg (full size, accurate integer DCT, fancy upsampling).
struct ReferenceCase {
    const char* file;
    const char* reference;
};

// gtest calls this to print a parameter, so failure output names the fixture file instead of
// dumping the struct's bytes.
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.file; }

class JpegReferenceTest : public testing::TestWithParam<ReferenceCase> {};

TEST_P(JpegReferenceTest, MatchesTheLibrarysOwnDecode)
{
    const Raster raster = decodePicture(PictureKind::jpeg, fixture(GetParam().file));
    // firstDifference gives an empty string when the rasters match, so a mismatch shows its first
    // differing place in the failure output.
    EXPECT_EQ(firstDifference(raster, readPpm(fixturePath(std::string("input/jpeg/fixtures/") + GetParam().reference).string())), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, JpegReferenceTest,
    testing::Values(ReferenceCase{"baseline.jpg", "baseline.djpeg.ppm"},
                    ReferenceCase{"progressive.jpg", "progressive.djpeg.ppm"},
                    // cut inside the third scan: decoded completely, with the library's block smoothing
                    ReferenceCase{"progressive-truncated.jpg", "progressive-truncated.djpeg.ppm"},
                    // cut half-way through the coded data: still the full size
                    ReferenceCase{"truncated.jpg", "truncated.djpeg.ppm"},
                    ReferenceCase{"restart.jpg", "restart.djpeg.ppm"},
                    ReferenceCase{"arithmetic.jpg", "arithmetic.djpeg.ppm"},
                    // colours coded as RGB rather than YCbCr
                    ReferenceCase{"rgb.jpg", "rgb.djpeg.ppm"},
                    // djpeg -colors 236 -dither fs
                    ReferenceCase{"grey.jpg", "grey.djpeg.pgm"}),
    [](const testing::TestParamInfo<ReferenceCase>& info) {
        // Test names may hold only letters, digits and underscores: the name is the file name up
        // to its first dot with hyphens removed, so progressive-truncated.jpg becomes
        // progressivetruncated.
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::erase(name, '-');
        return name;
    });

// Files are read when the test runs, not when tests are listed: a missing file
// fails its own test instead of breaking discovery.
struct ErrorCase {
    std::string name;
    std::function<Bytes()> file;
    std::string message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

std::vector<ErrorCase> errorCases()
{
    // Each helper returns a generator that captures by value, so the bytes or the file name
    // outlive errorCases and nothing is read until the test calls it.
    const auto bytes = [](Bytes b) { return [b] { return b; }; };
    const auto file = [](std::string name) { return [name] { return fixture(name); }; };
    // The frame-size cases all start from baseline.jpg and pass it through withJpegFrameSize with
    // the given width and height.
    const auto withFrameSize = [](int width, int height) {
        return [width, height] { return withJpegFrameSize(fixture("baseline.jpg"), width, height); };
    };
    // 65535 on one side is past libjpeg's per-side maximum, so the library's own numbered error is
    // expected; the two large areas keep each side within it and expect the system's
    // out-of-resources message instead.
    return {
        {"EmptyFile", bytes({}), "JPEG error #42"},
        {"OnlyStartOfImage", bytes({0xFF, 0xD8}), "JPEG error #51"},
        {"GifRenamed", file("gif-renamed.jpg"), "JPEG error #53"},
        {"TwoComponents", file("two-components.jpg"), "JPEG error #27"},
        {"TwelveBit", [] { return loadFile(dataPath("jpeg/libjpeg-turbo/testorig12.jpg")); }, "JPEG error #15"},
        {"SideOverLibraryMaximum", withFrameSize(65535, 10), "JPEG error #41"},
        {"OverPixelLimit", withFrameSize(65500, 65500), std::string(messages::outOfResources.text)},
        {"JustOverPixelLimit", withFrameSize(32769, 32768), std::string(messages::outOfResources.text)},
    };
}

class JpegErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(JpegErrorTest, FailsWithTheSystemsMessage) { EXPECT_EQ(errorOf(GetParam().file()), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(Files, JpegErrorTest, testing::ValuesIn(errorCases()),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

std::set<Colour> greyLevels()
{
    std::set<Colour> levels;
    for (unsigned j = 0; j < 236; ++j) {
        // Adding 117 before dividing by 235 rounds 255 × j / 235 to nearest, so the levels run
        // from 0 (j = 0) to 255 (j = 235); j = 5 gives 1392 / 235 = 5 and j = 6 gives 1647 / 235 =
        // 7, so 6 is not a level.
        const unsigned v = (255 * j + 117) / 235;
        levels.insert(rgb(v, v, v));
    }
    return levels;
}

TEST(JpegGreyTest, OnlyTheQuantizersGreys)
{
    const Raster raster = decodePicture(PictureKind::jpeg, fixture("grey.jpg"));
    const auto levels = greyLevels();
    std::set<Colour> seen;
    for (int y = 0; y < raster.height(); ++y)
        for (Colour c : raster.row(y)) {
            // Every pixel must be one of the 236 greys; the hex print shows the colour that was
            // not.
            ASSERT_TRUE(levels.count(c)) << std::hex << c;
            seen.insert(c);
        }
    // More than 20 distinct levels keeps the test from passing on a picture that came out nearly
    // flat.
    EXPECT_GT(seen.size(), 20u);
}

// Grey 6 is not one of the 236 levels: an area of it dithers into 5 and 7.
TEST(JpegGreyTest, FlatGreyBetweenLevelsIsDithered)
{
    const Raster raster = decodePicture(PictureKind::jpeg, fixture("grey6.jpg"));
    std::set<Colour> seen;
    for (int y = 0; y < raster.height(); ++y)
        for (Colour c : raster.row(y))
            seen.insert(c);
    EXPECT_EQ(seen, (std::set<Colour>{rgb(5, 5, 5), rgb(7, 7, 7)}));
}

// The four-component fixtures hold six 16 x 16 blocks: red, green, blue on
// top, white, black and mid grey below.
void expectColourBlocks(const Raster& raster)
{
    ASSERT_EQ(raster.width(), 48);
    ASSERT_EQ(raster.height(), 32);
    const Colour expected[2][3] = {{rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)},
                                   {rgb(255, 255, 255), rgb(0, 0, 0), rgb(128, 128, 128)}};
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 3; ++bx) {
            // Each block is sampled at its centre, 8 pixels in from its edges, away from where
            // neighbouring blocks meet.
            const Colour actual = raster.pixel(bx * 16 + 8, by * 16 + 8);
            const Colour want = expected[by][bx];
            // Shifts 0, 8 and 16 pick the three 8-bit channels; each may be off by 4 for lossy
            // coding, while the top byte must stay 0.
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(static_cast<int>(actual >> shift & 0xFF), static_cast<int>(want >> shift & 0xFF), 4)
                    << "block " << bx << "," << by << std::hex << " got " << actual;
            EXPECT_EQ(actual >> 24, 0u);
        }
}

TEST(JpegFourComponentTest, AdobeCmykGivesItsColours)
{
    expectColourBlocks(decodePicture(PictureKind::jpeg, fixture("cmyk.jpg")));
}

TEST(JpegFourComponentTest, AdobeYcckGivesItsColours)
{
    expectColourBlocks(decodePicture(PictureKind::jpeg, fixture("cmyk-ycck.jpg")));
}

// The CMYK samples of a file as the library gives them.
std::vector<JSAMPLE> rawCmyk(const Bytes& file)
{
    // Decodes through libjpeg directly with JCS_CMYK output, so the samples come four per pixel as
    // the library gives them, without the conversion under test.
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> samples(static_cast<std::size_t>(info.output_width) * info.output_height * 4);
    // output_scanline advances by one per jpeg_read_scanlines call here, so each call writes the
    // next row at offset scanline × width × 4.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = samples.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return samples;
}

Bytes withoutAdobeMarker(Bytes file)
{
    // The scan starts after the two start-of-image bytes and runs only while i + 4 is inside the
    // file, so both length bytes are always readable.
    for (std::size_t i = 2; i + 4 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xEE) {
            // The big-endian length counts its own two bytes but not the FF EE pair, so the erase
            // covers i up to i + 2 + length; a length of 14 removes 16 bytes.
            const std::size_t length = static_cast<std::size_t>(file[i + 2] << 8 | file[i + 3]);
            file.erase(file.begin() + static_cast<std::ptrdiff_t>(i),
                       file.begin() + static_cast<std::ptrdiff_t>(i + 2 + length));
            return file;
        }
    // Without the marker both rounds of the inversion test would decode the same bytes, so its
    // absence is an error.
    throw std::runtime_error("no Adobe marker");
}

// With an Adobe marker the samples are inverted: red = C x K / 255; without
// one, red = (255 - C) x (255 - K) / 255; rounded to nearest either way. The
// gradient's mid-tone inks and black make the rounding show.
TEST(JpegFourComponentTest, AdobeMarkerDecidesTheInversion)
{
    for (const bool adobe : {true, false}) {
        // The same coded samples are decoded with and without the marker, so only the inversion
        // rule differs between the two rounds.
        const Bytes file = adobe ? fixture("cmyk-gradient.jpg") : withoutAdobeMarker(fixture("cmyk-gradient.jpg"));
        const std::vector<JSAMPLE> cmyk = rawCmyk(file);
        const Raster raster = decodePicture(PictureKind::jpeg, file);
        // The raw samples must cover the decoded raster exactly, four per pixel, before they are
        // indexed by pixel position.
        ASSERT_EQ(cmyk.size(), static_cast<std::size_t>(raster.width()) * static_cast<std::size_t>(raster.height()) * 4);
        auto light = [&](unsigned ink, unsigned black) {
            // Adding 127 before dividing by 255 rounds to nearest: with the marker, ink 128 and
            // black 200 give 25727 / 255 = 100; without it, 127 × 55 + 127 = 7112 gives 27.
            return adobe ? (ink * black + 127) / 255 : ((255 - ink) * (255 - black) + 127) / 255;
        };
        for (int y = 0; y < raster.height(); ++y)
            for (int x = 0; x < raster.width(); ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width()) +
                                       static_cast<std::size_t>(x);
                const JSAMPLE* s = &cmyk[at * 4];
                // Red, green and blue each combine one ink, samples 0 to 2, with black, sample 3.
                ASSERT_EQ(raster.pixel(x, y), rgb(light(s[0], s[3]), light(s[1], s[3]), light(s[2], s[3])))
                    << (adobe ? "Adobe " : "plain ") << x << "," << y;
            }
    }
}

TEST(JpegColourTest, PixelsHaveZeroTopByte)
{
    const Raster raster = decodePicture(PictureKind::jpeg, fixture("baseline.jpg"));
    for (int y = 0; y < raster.height(); ++y)
        for (Colour c : raster.row(y))
            ASSERT_EQ(c >> 24, 0u);
}

// Checks, each time rows are told, that they already hold their final pixels.
class FinalRowsCheck final : public RowsDecoded {
public:
    // final_ is held by reference, so the finished raster must outlive the check.
    explicit FinalRowsCheck(const Raster& final) : final_(final) {}

    void sized(const Raster& raster) override
    {
        EXPECT_EQ(raster_, nullptr) << "sized twice";
        EXPECT_EQ(raster.width(), final_.width());
        EXPECT_EQ(raster.height(), final_.height());
        raster_ = &raster;
    }

    // rows is the count of rows final from the top; it must grow on every call, and each newly
    // told row is compared with the finished picture, so a row told before its last pass fails
    // here.
    void decoded(int rows) override
    {
        ASSERT_NE(raster_, nullptr) << "rows told before the size";
        ASSERT_GT(rows, told_);
        ASSERT_LE(rows, final_.height());
        for (; told_ < rows; ++told_)
            ASSERT_TRUE(std::equal(raster_->row(told_).begin(), raster_->row(told_).end(), final_.row(told_).begin()))
                << "row " << told_ << " told before it was final";
    }

    int told() const { return told_; }

private:
    const Raster& final_;
    const Raster* raster_ = nullptr;
    int told_ = 0;
};

TEST(JpegRowsToldTest, RowsAreToldFromTheTopOnceFinal)
{
    for (const char* name : {"baseline.jpg", "grey.jpg", "cmyk.jpg", "progressive.jpg", "truncated.jpg"}) {
        SCOPED_TRACE(name);
        const Bytes file = fixture(name);
        // A plain decode gives the finished picture first; the second decode of the same bytes,
        // with the check attached, is then compared against it row by row.
        const Raster final = decodePicture(PictureKind::jpeg, file);
        FinalRowsCheck check(final);
        Raster raster;
        pictureFormat(PictureKind::jpeg).decode(file, raster, DecodeOptions{}, &check);
        // Every row must have been told by the end, not only some rows from the top.
        EXPECT_EQ(check.told(), final.height());
    }
}

} // namespace
} // namespace corvalen::test
