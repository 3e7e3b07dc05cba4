// The icon decoder on fixtures built byte by byte, and on the corpus icon.
#include <gtest/gtest.h>

#include <png.h>

#include <functional>
#include <string>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/PictureFormats.h"
#include "input/StandardIcon.h"
#include "tests/input/WholeDecode.h"
#include "tests/support/BitmapWriter.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/FailureOf.h"
#include "tests/support/FixtureColours.h"
#include "tests/support/PngReader.h"
#include "tests/support/TestData.h"

namespace corvalen {
namespace {

using test::Bytes;
using test::Dib;
using test::IconImage;
using test::Rows;

using namespace test::colours;

// Runs the file through the icon decoder via test::failureOf and returns the text it fails with;
// the refusal cases, and the unreadable-entry choice test, compare this text with a message.
std::string failureOf(const Bytes& file)
{
    return test::failureOf(wholeDecode(PictureKind::icon), file);
}

// Wraps an entry's bytes as an IconImage record whose two directory sides both take directorySide,
// with the third field 0; the cases that set a side check when the decoder heeds the directory
// rather than the entry's own header.
IconImage image(Bytes data, std::uint8_t directorySide = 0)
{
    return IconImage{directorySide, directorySide, 0, std::move(data)};
}

// Builds height rows of width values each, so a cell is reached as rows[y][x], the same way the
// tests below write single pixels.
Rows filled(int width, int height, std::uint32_t value)
{
    return Rows(height, std::vector<std::uint32_t>(width, value));
}

// A 32 x 32 entry: colour rows, then AND mask rows (1 = transparent or inverse).
Bytes entry32(unsigned bitCount, const Rows& colours, const Rows& mask, std::vector<Colour> table = {})
{
    // The DIB height counts the colour rows and the AND mask rows together, so a 32 x 32 picture
    // is written 64 high, and the 1-bit mask rows are appended straight after the colour rows.
    Dib dib;
    dib.width = 32;
    dib.height = 64;
    dib.bitCount = static_cast<std::uint16_t>(bitCount);
    dib.colourCount = static_cast<std::uint32_t>(table.size());
    dib.table = std::move(table);
    dib.pixels = test::storeRows(colours, bitCount);
    const Bytes maskRows = test::storeRows(mask, 1);
    dib.pixels.insert(dib.pixels.end(), maskRows.begin(), maskRows.end());
    return test::writeDib(dib);
}

// An RGBA PNG written by libpng.
Bytes pngOf(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    // libpng's simplified write API expects the png_image zeroed apart from version, sizes and
    // format, hence the value-initialisation.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first call only measures the encoded size. The second call writes into a buffer of that
    // size, then size is updated to the bytes actually written, so the resize trims any slack. A
    // row stride of 0 lets libpng derive the stride from width and format.
    EXPECT_NE(png_image_write_get_memory_size(png, size, 0, rgba.data(), 0, nullptr), 0);
    Bytes bytes(size);
    EXPECT_NE(png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.data(), 0, nullptr), 0);
    bytes.resize(size);
    return bytes;
}

Bytes solidPng(int side, Colour colour)
{
    // Each pixel takes red from the colour's low byte, green from the next and blue from the
    // third, with alpha 255, so the PNG is fully opaque.
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < side * side; ++i)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                                 static_cast<std::uint8_t>(colour >> 16), 255});
    return pngOf(side, side, rgba);
}

// A PNG whose header claims 2^32 - 1 pixels a side, and nothing more.
Bytes hugePngHeader()
{
    // A PNG signature and an IHDR chunk whose width and height fields are both 0xFFFFFFFF,
    // followed by no pixel data. The cases that use it check that sides this large are neither
    // decoded nor taken as a candidate size.
    return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 8, 6, 0, 0, 0, 0, 0, 0, 0};
}

// Declared early so the refusal cases above the definition can use it. The default arguments are
// given only here, since a default may appear once.
IconImage solid(std::size_t index, int width, int height, std::uint16_t bits = 24, std::uint8_t directorySide = 0);

// ---- refusals ----

struct IconRefusal {
    const char* name;
    // A function rather than bytes, so each case builds its file when the test runs.
    std::function<Bytes()> file;
    std::string_view message;
};

// Makes gtest print a case by its name instead of dumping the struct.
void PrintTo(const IconRefusal& c, std::ostream* os) { *os << c.name; }

// A type-1 file holding a single readable 32 x 32 red entry whose directory also says 32; the
// field tests below damage one value in it.
Bytes oneGoodEntry() { return test::writeIcon(1, {image(test::solidIconEntry(32, 32, red), 32)}); }

Bytes withEntryField(std::size_t field, std::uint32_t value)
{
    Bytes file = oneGoodEntry();
    // The 6-byte file header is followed by the first 16-byte directory entry, so field 8 is the
    // entry's data size and field 12 its data offset.
    test::set32(file, 6 + field, value);
    return file;
}

Bytes dibEntry(const std::function<void(Dib&)>& change)
{
    // A 2 x 2 bitmap written 4 high for colour plus mask, with 24 zero pixel bytes. Each refusal
    // then changes a single field through change, so the file differs from this one bitmap by that
    // field alone.
    Dib dib;
    dib.width = 2;
    dib.height = 4;
    dib.pixels = Bytes(16 + 8);
    change(dib);
    return test::writeIcon(1, {image(test::writeDib(dib))});
}

class IconRefusalCase : public ::testing::TestWithParam<IconRefusal> {};

TEST_P(IconRefusalCase, FailsWithTheMessage)
{
    EXPECT_EQ(failureOf(GetParam().file()), GetParam().message);
}

// Files shorter than the 6-byte header fail with a read error, and a bad header or directory fails
// as not valid. An entry that cannot be drawn fails as out of resources. In OffsetAndSizeWrap,
// offset 0xFFFFFFF0 plus size 0x20 passes 2^32, so it only fails if the bounds check does not wrap
// around. HugeSides also carries a readable 16 x 16 entry, and still fails.
INSTANTIATE_TEST_SUITE_P(Icon, IconRefusalCase, ::testing::Values(
    IconRefusal{"Empty", [] { return Bytes{}; }, messages::streamReadError.text},
    IconRefusal{"FiveBytes", [] { return Bytes{0, 0, 1, 0, 1}; }, messages::streamReadError.text},
    IconRefusal{"Cursor", [] { return test::writeIcon(2, {image(test::solidIconEntry(32, 32, red))}); }, messages::iconNotValid.text},
    IconRefusal{"Type3", [] { return Bytes{0, 0, 3, 0, 0, 0}; }, messages::iconNotValid.text},
    IconRefusal{"NoEntry", [] { return test::writeIcon(1, {}); }, messages::iconNotValid.text},
    IconRefusal{"DirectoryCutShort", [] { Bytes b = oneGoodEntry(); b[4] = 2; b.resize(6 + 16 + 8); return b; }, messages::iconNotValid.text},
    IconRefusal{"DataPastTheEnd", [] { return withEntryField(8, 0x10000); }, messages::iconNotValid.text},
    IconRefusal{"OffsetPastTheEnd", [] { return withEntryField(12, 0x10000); }, messages::iconNotValid.text},
    IconRefusal{"OffsetAndSizeWrap", [] { Bytes b = withEntryField(12, 0xFFFFFFF0u); test::set32(b, 6 + 8, 0x20); return b; },
                messages::iconNotValid.text},
    IconRefusal{"EmptyEntry", [] { return withEntryField(8, 0); }, messages::outOfResources.text},
    IconRefusal{"GarbageEntry", [] { return test::writeIcon(1, {image(Bytes(64, 0xAB), 32)}); }, messages::outOfResources.text},
    IconRefusal{"DamagedPng", [] { Bytes png = solidPng(32, red); png.resize(png.size() / 2); png[40] ^= 0xFF; return test::writeIcon(1, {image(png)}); },
                messages::outOfResources.text},
    IconRefusal{"PngClaimsHugeSides", [] { return test::writeIcon(1, {image(hugePngHeader()), solid(1, 16, 16)}); }, messages::outOfResources.text},
    IconRefusal{"BitmapBitCount2", [] { return dibEntry([](Dib& d) { d.bitCount = 2; }); }, messages::outOfResources.text},
    IconRefusal{"BitmapPlanes0", [] { return dibEntry([](Dib& d) { d.planes = 0; }); }, messages::outOfResources.text},
    IconRefusal{"BitmapNoRows", [] { return dibEntry([](Dib& d) { d.height = 1; }); }, messages::outOfResources.text},
    IconRefusal{"BitmapTableCutShort", [] { return dibEntry([](Dib& d) { d.bitCount = 8; d.table = {red}; d.pixels.clear(); }); },
                messages::outOfResources.text},
    IconRefusal{"BitmapOverPixelLimit", [] { return dibEntry([](Dib& d) { d.width = 0x7FFFFFFF; d.height = 8; }); },
                messages::outOfResources.text}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- type 0 and the raster size ----

TEST(Icon, TypeZeroDrawsTheStandardApplicationIconWhateverTheFileHolds)
{
    // The standard icon is itself checked for size and two pixels, so that the loop below is not
    // comparing two empty rasters.
    const Raster standard = standardApplicationIcon();
    ASSERT_EQ(standard.width(), 32);
    ASSERT_EQ(standard.height(), 32);
    EXPECT_EQ(standard.pixel(0, 0), white);
    EXPECT_EQ(standard.pixel(1, 3), black);  // the window's frame
    // Both a bare type-0 header with no entries and a type-0 file with a red entry must give the
    // standard icon pixel for pixel.
    for (const Bytes& file : {Bytes{0, 0, 0, 0, 0, 0}, test::writeIcon(0, {image(test::solidIconEntry(32, 32, red))})}) {
        const Raster icon = decodePicture(PictureKind::icon, file);
        ASSERT_EQ(icon.width(), 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(icon.pixel(x, y), standard.pixel(x, y)) << x << "," << y;
    }
}

TEST(Icon, EveryEntryIsScaledToThirtyTwoByNearestNeighbour)
{
    // Three columns: source x = x * 3 / 32, so 0..10, 11..21 and 22..31.
    Dib dib;
    // Sixteen colour rows and sixteen mask rows; the directory side of 3 matches the bitmap.
    dib.width = 3;
    dib.height = 2 * 16;
    dib.pixels = test::storeRows(Rows(16, {red, green, blue}), 24);
    const Bytes mask = test::storeRows(filled(3, 16, 0), 1);
    dib.pixels.insert(dib.pixels.end(), mask.begin(), mask.end());
    const Raster icon = decodePicture(PictureKind::icon, test::writeIcon(1, {image(test::writeDib(dib), 3)}));
    ASSERT_EQ(icon.width(), 32);
    ASSERT_EQ(icon.height(), 32);
    // Checking the column edges: 10 * 3 / 32 = 0 but 11 * 3 / 32 = 1, and 21 * 3 / 32 = 1 but 22 *
    // 3 / 32 = 2. Rows 0 and 31 check that height is scaled too.
    for (int y : {0, 31}) {
        EXPECT_EQ(icon.pixel(10, y), red);
        EXPECT_EQ(icon.pixel(11, y), green);
        EXPECT_EQ(icon.pixel(21, y), green);
        EXPECT_EQ(icon.pixel(22, y), blue);
        EXPECT_EQ(icon.pixel(31, y), blue);
    }
}

// ---- drawing on white ----

TEST(Icon, MaskKeepsWhiteDrawsColourOrInvertsIt)
{
    for (unsigned bits : {4u, 24u}) {
        // At 4 bits the cells hold palette indices into {black, red, blue}, so 2 is blue; at 24
        // bits they hold the colours themselves.
        Rows colours = filled(32, 32, bits == 24 ? blue : 2);
        Rows mask = filled(32, 32, 0);
        // A (colour, mask bit) pair for each of the first four pixels: black over mask 1, red over
        // 0, red over 1, and black over 0. This covers all four combinations.
        const std::vector<std::pair<std::uint32_t, std::uint32_t>> firstPixels = {
            {bits == 24 ? black : 0, 1}, {bits == 24 ? red : 1, 0}, {bits == 24 ? red : 1, 1}, {bits == 24 ? black : 0, 0}};
        for (std::size_t x = 0; x < firstPixels.size(); ++x) {
            colours[0][x] = firstPixels[x].first;
            mask[0][x] = firstPixels[x].second;
        }
        const std::vector<Colour> table = bits == 24 ? std::vector<Colour>{} : std::vector<Colour>{black, red, blue};
        const Raster icon =
            decodePicture(PictureKind::icon, test::writeIcon(1, {image(entry32(bits, colours, mask, table))}));
        EXPECT_EQ(icon.pixel(0, 0), transparentOver(white)) << "mask 1, black: transparent, " << bits << " bits";
        EXPECT_EQ(icon.pixel(1, 0), red) << "mask 0: the colour";
        // The complement of red is 255 - 255, 255 - 0, 255 - 0, which gives cyan.
        EXPECT_EQ(icon.pixel(2, 0), rgb(0, 255, 255)) << "mask 1, red: its complement";
        EXPECT_EQ(icon.pixel(3, 0), black) << "mask 0, black: black";
        EXPECT_EQ(icon.pixel(5, 5), blue);
    }
}

TEST(Icon, ThirtyTwoBitAlphaBlendsOverWhiteAndIgnoresTheMask)
{
    Rows colours = filled(32, 32, 0xFF0000FFu);  // opaque blue
    colours[0][0] = 0x00FF0000u;                 // red, alpha 0
    colours[0][1] = 0x80000000u;                 // black, alpha 128
    colours[0][2] = 0x64969696u;                 // grey 150, alpha 100
    const Raster icon =
        decodePicture(PictureKind::icon, test::writeIcon(1, {image(entry32(32, colours, filled(32, 32, 1)))}));
    EXPECT_EQ(icon.pixel(0, 0), transparentOver(white));
    EXPECT_EQ(icon.pixel(1, 0), rgb(127, 127, 127));  // (0 x 128 + 255 x 127 + 127) div 255
    // 15000 + 39525 + 127 = 54652, and 54652 / 255 = 214.
    EXPECT_EQ(icon.pixel(2, 0), rgb(214, 214, 214));  // (150 x 100 + 255 x 155 + 127) div 255, rounded up
    EXPECT_EQ(icon.pixel(9, 9), blue);
}

TEST(Icon, AlphaMaskOfALargerHeaderBlendsToo)
{
    // A 108-byte header with bit fields: alpha in the low byte, blue in the high one.
    Dib dib;
    // Compression 3 means bit-field masks, given in red, green, blue, alpha order. The pixel
    // 0xFF000080 then reads as red 0, green 0, blue 0xFF and alpha 0x80. Over white this gives red
    // (255 x 127 + 127) / 255 = 127, and blue stays 255.
    dib.headerSize = 108;
    dib.width = 1;
    dib.height = 2;
    dib.bitCount = 32;
    dib.compression = 3;
    dib.masks = {0x0000FF00u, 0x00FF0000u, 0xFF000000u, 0x000000FFu};
    dib.pixels = test::storeRows({{0xFF000080u}}, 32);  // blue, alpha 128
    const Bytes mask = test::storeRows({{0}}, 1);
    dib.pixels.insert(dib.pixels.end(), mask.begin(), mask.end());
    EXPECT_EQ(decodePicture(PictureKind::icon, test::writeIcon(1, {image(test::writeDib(dib))})).pixel(0, 0),
              rgb(127, 127, 255));
}

TEST(Icon, ThirtyTwoBitsWithNoAlphaGoThroughTheMask)
{
    // Every alpha byte is 0, so alpha is treated as absent; otherwise the opaque-looking blue at
    // (1, 0) would vanish. Black under mask 1 then becomes transparent through the mask.
    Rows colours = filled(32, 32, 0x000000FFu);
    Rows mask = filled(32, 32, 0);
    colours[0][0] = 0;
    mask[0][0] = 1;
    const Raster icon = decodePicture(PictureKind::icon, test::writeIcon(1, {image(entry32(32, colours, mask))}));
    EXPECT_EQ(icon.pixel(0, 0), transparentOver(white));
    EXPECT_EQ(icon.pixel(1, 0), blue);
}

TEST(Icon, MissingMaskRowsDrawTheColour)
{
    Bytes entry = entry32(24, filled(32, 32, green), filled(32, 32, 1));
    // With no mask, 32 rows of 32 bits each pack into 4 bytes per row, so 128 bytes come off the
    // end. The all-ones mask would otherwise have made the pixel transparent.
    entry.resize(entry.size() - 32 * 4);  // no mask at all
    EXPECT_EQ(decodePicture(PictureKind::icon, test::writeIcon(1, {image(entry)})).pixel(0, 0), green);
}

TEST(Icon, PngEntryBlendsOverWhite)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 32 * 32; ++i)
        rgba.insert(rgba.end(), {200, 0, 100, 255});
    // RGBA for the first three pixels: red at alpha 0, grey 150 at alpha 100, and black at alpha
    // 128. These match the 32-bit bitmap case, so both paths give the same blends.
    const std::vector<std::uint8_t> firstPixels = {255, 0, 0, 0, /**/ 150, 150, 150, 100, /**/ 0, 0, 0, 128};
    std::copy(firstPixels.begin(), firstPixels.end(), rgba.begin());
    const Raster icon = decodePicture(PictureKind::icon, test::writeIcon(1, {image(pngOf(32, 32, rgba))}));
    EXPECT_EQ(icon.pixel(0, 0), transparentOver(white));
    EXPECT_EQ(icon.pixel(1, 0), rgb(214, 214, 214));
    EXPECT_EQ(icon.pixel(2, 0), rgb(127, 127, 127));
    EXPECT_EQ(icon.pixel(5, 5), rgb(200, 0, 100));
}

// With a background nothing stays transparent: the mask shows it (inverted
// where the colour is not black), alpha blends onto it.
TEST(Icon, BackgroundTakesThePlaceOfWhatShowsThrough)
{
    const Colour background = rgb(0, 0, 160);
    const DecodeOptions options{background};
    Rows colours = filled(32, 32, blue);
    Rows mask = filled(32, 32, 0);
    colours[0][0] = black;
    colours[0][1] = red;
    mask[0][0] = mask[0][1] = 1;
    const Raster masked =
        decodePicture(PictureKind::icon, test::writeIcon(1, {image(entry32(24, colours, mask))}), options);
    EXPECT_EQ(masked.pixel(0, 0), background);
    // Red at mask 1 inverts the background: 0 ^ 255, 0 ^ 0 and 160 ^ 0 give (255, 0, 160).
    EXPECT_EQ(masked.pixel(1, 0), rgb(255, 0, 160));  // the background inverted in red
    EXPECT_EQ(masked.pixel(2, 0), blue);
    EXPECT_FALSE(masked.mayHoldTransparency());

    Rows withAlpha = filled(32, 32, 0xFF0000FFu);
    withAlpha[0][0] = 0x00FF0000u;  // red, alpha 0
    withAlpha[0][1] = 0x80000000u;  // black, alpha 128
    const Raster blended = decodePicture(
        PictureKind::icon, test::writeIcon(1, {image(entry32(32, withAlpha, filled(32, 32, 1)))}), options);
    EXPECT_EQ(blended.pixel(0, 0), background);
    // 160 x 127 + 127 = 20447, and 20447 / 255 = 80.
    EXPECT_EQ(blended.pixel(1, 0), rgb(0, 0, 80));  // (0 x 128 + 160 x 127 + 127) div 255
    EXPECT_EQ(blended.pixel(2, 0), blue);
    EXPECT_FALSE(blended.mayHoldTransparency());
}

TEST(Icon, TransparentPixelsAreKnownToTheRaster)
{
    // A single transparent pixel is enough for the raster to report that it may hold transparency.
    Rows mask = filled(32, 32, 0);
    mask[3][3] = 1;
    const Raster icon =
        decodePicture(PictureKind::icon, test::writeIcon(1, {image(entry32(24, filled(32, 32, black), mask))}));
    EXPECT_TRUE(icon.mayHoldTransparency());
    EXPECT_EQ(icon.pixel(3, 3), transparentOver(white));
    EXPECT_EQ(icon.pixel(4, 3), black);
}

// ---- which entry is drawn ----

struct ChoiceCase {
    const char* name;
    std::vector<IconImage> entries;  // entry i is drawn in colours[i]
    std::size_t chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// Entry colours by index. solid paints entry i in colours[i], and the test reads the centre pixel
// at (16, 16) to tell which entry was drawn.
constexpr Colour colours[] = {red, green, blue, rgb(1, 2, 3)};

// The defaults for bits and directorySide come from the declaration above.
IconImage solid(std::size_t index, int width, int height, std::uint16_t bits, std::uint8_t directorySide)
{
    return image(test::solidIconEntry(width, height, colours[index], bits), directorySide);
}

class IconChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(IconChoice, DrawsTheRightEntry)
{
    EXPECT_EQ(decodePicture(PictureKind::icon, test::writeIcon(1, GetParam().entries)).pixel(16, 16),
              colours[GetParam().chosen]);
}

// Shown order of choice: an exact 32 x 32 entry first; otherwise the smallest entry that is at
// least 32 on both sides; otherwise the largest by area, so 64 x 16 = 1024 beats 20 x 20 = 400.
// Among equal sizes the deepest bit count wins, then the first entry. 64 x 16 does not cover,
// since its height is short. PNG entries compete by their decoded size, and an unreadable entry
// that is not chosen does not stop decoding.
INSTANTIATE_TEST_SUITE_P(Icon, IconChoice, ::testing::Values(
    ChoiceCase{"ExactlyThirtyTwo", {solid(0, 16, 16), solid(1, 48, 48), solid(2, 32, 32)}, 2},
    ChoiceCase{"SmallestCovering", {solid(0, 64, 64), solid(1, 40, 40), solid(2, 48, 48)}, 1},
    ChoiceCase{"CoveringNeedsBothSides", {solid(0, 64, 16), solid(1, 40, 40)}, 1},
    ChoiceCase{"LargestWhenNoneCovers", {solid(0, 16, 16), solid(1, 24, 24), solid(2, 20, 20)}, 1},
    ChoiceCase{"LargestByArea", {solid(0, 20, 20), solid(1, 64, 16)}, 1},
    ChoiceCase{"DeepestAmongEqualSizes", {solid(0, 32, 32, 4), solid(1, 32, 32, 24), solid(2, 32, 32, 8)}, 1},
    ChoiceCase{"FirstAmongEqualShapes", {solid(0, 48, 48), solid(1, 48, 48)}, 0},
    ChoiceCase{"EntrysOwnSizeOverTheDirectory", {solid(0, 16, 16, 24, 32), solid(1, 48, 48, 24, 48)}, 1},
    ChoiceCase{"PngAmongBitmaps", {solid(0, 64, 64), image(solidPng(48, colours[1])), solid(2, 16, 16)}, 1},
    ChoiceCase{"HugePngIsNotTheSmallestCovering", {image(hugePngHeader()), solid(1, 40, 40)}, 1},
    ChoiceCase{"UnreadableEntryNotChosenIsHarmless", {image(Bytes(40, 0xAB), 16), solid(1, 32, 32)}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Icon, UnreadableEntryIsChosenByItsDirectorySize)
{
    // With no exact or covering entry, the garbage entry's directory side of 32 makes it the one
    // chosen over 16 x 16. Decoding then fails instead of falling back to the readable entry.
    const Bytes file = test::writeIcon(1, {solid(0, 16, 16), image(Bytes(40, 0xAB), 32)});
    EXPECT_EQ(failureOf(file), messages::outOfResources.text);
}

// ---- the corpus icon: one 32-bit entry of 36 x 28 ----

TEST(IconCorpus, HippopotamusMatchesItsPngAfterScaling)
{
    const Raster icon =
        decodePicture(PictureKind::icon, test::loadFile(test::dataPath("ico/wuffs/hippopotamus.regular.ico")));
    const test::RgbaImage png = test::readPng(test::dataPath("ico/wuffs/hippopotamus.regular.png"));
    ASSERT_EQ(png.width, 36);
    ASSERT_EQ(png.height, 28);
    ASSERT_EQ(icon.width(), 32);
    ASSERT_EQ(icon.height(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Nearest-neighbour source pixel from a 36 x 28 picture with 4 bytes per pixel. For x
            // = y = 31 this is column 31 * 36 / 32 = 34 and row 31 * 28 / 32 = 27.
            const std::uint8_t* p = &png.pixels[4 * (static_cast<std::size_t>(y * 28 / 32) * 36 + x * 36 / 32)];
            // The same over-white blend the decoder is expected to use: colour times alpha plus
            // white times the rest, rounded by adding 127 before dividing by 255.
            const auto over = [&](unsigned c) { return (c * p[3] + 255 * (255 - p[3]) + 127) / 255; };
            ASSERT_EQ(icon.pixel(x, y), rgb(over(p[0]), over(p[1]), over(p[2]))) << x << "," << y;
        }
}

} // namespace
} // namespace corvalen
