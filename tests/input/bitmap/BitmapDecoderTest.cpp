// The bitmap decoder on fixtures built byte by byte.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/PictureFormats.h"
#include "input/PixelLimit.h"
#include "tests/input/WholeDecode.h"
#include "tests/support/BitmapWriter.h"
#include "tests/support/CaseName.h"
#include "tests/support/FailureOf.h"
#include "tests/support/FixtureColours.h"
#include "tests/support/TableText.h"

namespace corvalen {
namespace {

using test::Bytes;
using test::Dib;
using test::Rows;

using namespace test::colours;

// Flattens the raster row by row, y from 0 upward and x left to right, so every expected vector
// below lists the top row first, whatever order the file stores its rows in.
std::vector<Colour> pixelsOf(const Raster& raster)
{
    std::vector<Colour> pixels;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
            pixels.push_back(raster.pixel(x, y));
    return pixels;
}

// Decodes the bytes through the whole-file bitmap decoder and hands back the failure's text, which
// the refusal cases compare with a message's text.
std::string failureOf(const Bytes& file)
{
    return test::failureOf(wholeDecode(PictureKind::bitmap), file);
}

// A 2 x 2 picture with four distinct colours, 24 bits.
Dib fourColours()
{
    // The other fields keep the Dib defaults. withDib and many tests start from this picture, so
    // changing its colours or size changes what all of them expect.
    Dib dib;
    dib.width = 2;
    dib.height = 2;
    dib.pixels = test::storeRows({{red, green}, {blue, white}}, 24);
    return dib;
}

// A fixture that differs from the default DIB in the fields set.
Dib dibWith(const std::function<void(Dib&)>& set)
{
    // Starts from a default Dib, not from fourColours, so the caller must set the pixels and any
    // sizes its fixture needs.
    Dib dib;
    set(dib);
    return dib;
}

// Builds a palette picture. The width comes from the first row and the height from the number of
// rows. storeRows packs each index at bitCount bits.
Dib indexed(unsigned bitCount, std::vector<Colour> table, const Rows& rows)
{
    Dib dib;
    dib.width = static_cast<std::int32_t>(rows.front().size());
    dib.height = static_cast<std::int32_t>(rows.size());
    dib.bitCount = static_cast<std::uint16_t>(bitCount);
    // The table is moved in, so the caller's vector is consumed.
    dib.table = std::move(table);
    dib.pixels = test::storeRows(rows, bitCount);
    return dib;
}

// ---- what the decoder refuses, and with which message ----

struct RefusalCase {
    const char* name;
    // Built only when the test runs, so each case writes its bytes afresh and one case's changes
    // never reach another.
    std::function<Bytes()> file;
    std::string_view message;
};

// Lets gtest print a failing case by its name rather than by its members.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Applies the change to the 2 x 2 picture and writes it. The pixel bytes stay those of four 24-bit
// pixels even when the change alters the width, depth or compression.
Bytes withDib(const std::function<void(Dib&)>& change)
{
    Dib dib = fourColours();
    change(dib);
    return test::writeBitmap(dib);
}

// Shortens the file. The cases pass 13 (one short of the 14-byte file header), 16 (inside the info
// header's 4-byte size at offset 14) and 40 (inside the 40-byte info header, which ends at 54).
Bytes cutTo(Bytes bytes, std::size_t size)
{
    // std::vector::resize drops the tail. A size above the current one would pad with zero bytes
    // instead.
    bytes.resize(size);
    return bytes;
}

class BitmapRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A file too short for its file header gives the stream read message. Limits on pixel counts give
// the out-of-resources message. Other malformed headers give the not-valid message.
TEST_P(BitmapRefusal, FailsWithTheMessage)
{
    EXPECT_EQ(failureOf(GetParam().file()), GetParam().message);
}

// Notes on the cases: 14 + 40 + 8 keeps two of the three 4-byte masks. 0x7FFFFFFF x 2 and 3000000
// x 2000000 (6 x 10^12) exceed the pixel limit, and a height of INT32_MIN stands for 2^31 rows,
// which cannot be negated as an int32.
INSTANTIATE_TEST_SUITE_P(Bitmap, BitmapRefusal, ::testing::Values(
    RefusalCase{"ShorterThanFileHeader", [] { return cutTo(test::writeBitmap(fourColours()), 13); }, messages::streamReadError.text},
    RefusalCase{"NoSignature", [] { Bytes b = test::writeBitmap(fourColours()); b[0] = 'P'; return b; }, messages::bitmapNotValid.text},
    RefusalCase{"PngBytes", [] { return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}; },
                messages::bitmapNotValid.text},
    RefusalCase{"InfoHeaderSizeCutShort", [] { return cutTo(test::writeBitmap(fourColours()), 16); }, messages::bitmapNotValid.text},
    RefusalCase{"InfoHeaderCutShort", [] { return cutTo(test::writeBitmap(fourColours()), 40); }, messages::bitmapNotValid.text},
    RefusalCase{"HeaderSize0", [] { Bytes b = test::writeBitmap(fourColours()); test::set32(b, 14, 0); return b; }, messages::bitmapNotValid.text},
    RefusalCase{"HeaderSize11", [] { Bytes b = test::writeBitmap(fourColours()); test::set32(b, 14, 11); return b; }, messages::bitmapNotValid.text},
    RefusalCase{"HeaderSize13", [] { Bytes b = test::writeBitmap(fourColours()); test::set32(b, 14, 13); return b; }, messages::bitmapNotValid.text},
    RefusalCase{"HeaderSizePastEnd", [] { Bytes b = test::writeBitmap(fourColours()); test::set32(b, 14, 0xFFFFFFF0u); return b; },
                messages::bitmapNotValid.text},
    RefusalCase{"Planes0", [] { return withDib([](Dib& d) { d.planes = 0; }); }, messages::bitmapNotValid.text},
    RefusalCase{"Planes2", [] { return withDib([](Dib& d) { d.planes = 2; }); }, messages::bitmapNotValid.text},
    RefusalCase{"BitCount0", [] { return withDib([](Dib& d) { d.bitCount = 0; }); }, messages::bitmapNotValid.text},
    RefusalCase{"BitCount2", [] { return withDib([](Dib& d) { d.bitCount = 2; }); }, messages::bitmapNotValid.text},
    RefusalCase{"BitCount64", [] { return withDib([](Dib& d) { d.bitCount = 64; }); }, messages::bitmapNotValid.text},
    RefusalCase{"WidthZero", [] { return withDib([](Dib& d) { d.width = 0; }); }, messages::bitmapNotValid.text},
    RefusalCase{"WidthNegative", [] { return withDib([](Dib& d) { d.width = -2; }); }, messages::bitmapNotValid.text},
    RefusalCase{"HeightZero", [] { return withDib([](Dib& d) { d.height = 0; }); }, messages::bitmapNotValid.text},
    RefusalCase{"Jpeg", [] { return withDib([](Dib& d) { d.headerSize = 124; d.compression = 4; }); },
                messages::bitmapNotValid.text},
    RefusalCase{"Png", [] { return withDib([](Dib& d) { d.headerSize = 124; d.compression = 5; }); },
                messages::bitmapNotValid.text},
    RefusalCase{"AlphaBitFields", [] { return withDib([](Dib& d) { d.bitCount = 32; d.compression = 6; }); },
                messages::bitmapNotValid.text},
    RefusalCase{"Os2Huffman", [] { return test::writeBitmap(dibWith([](Dib& d) { d.headerSize = 64; d.width = 8; d.bitCount = 1; d.compression = 3; d.table = {black, white}; d.pixels = Bytes(4); })); },
                messages::bitmapNotValid.text},
    RefusalCase{"Os2CompressionThreeIsNotBitFields", [] { return withDib([](Dib& d) { d.headerSize = 64; d.bitCount = 16; d.compression = 3; }); },
                messages::bitmapNotValid.text},
    RefusalCase{"Os2Rle24", [] { return withDib([](Dib& d) { d.headerSize = 64; d.compression = 4; }); }, messages::bitmapNotValid.text},
    RefusalCase{"Rle8WithFourBits", [] { return test::writeBitmap(dibWith([](Dib& d) { d.bitCount = 4; d.compression = 1; d.table = {red}; d.pixels = {1, 0, 0, 1}; })); },
                messages::bitmapNotValid.text},
    RefusalCase{"Rle4WithEightBits", [] { return test::writeBitmap(dibWith([](Dib& d) { d.bitCount = 8; d.compression = 2; d.table = {red}; d.pixels = {1, 0, 0, 1}; })); },
                messages::bitmapNotValid.text},
    RefusalCase{"BitFieldsWith24Bits", [] { return withDib([](Dib& d) { d.compression = 3; d.masks = {0xFF0000, 0xFF00, 0xFF}; }); },
                messages::bitmapNotValid.text},
    RefusalCase{"CoreWith16Bits", [] { return test::writeBitmap(dibWith([](Dib& d) { d.headerSize = 12; d.bitCount = 16; d.pixels = Bytes(4); })); },
                messages::bitmapNotValid.text},
    RefusalCase{"MasksCutShort", [] { return cutTo(test::writeBitmap(dibWith([](Dib& d) { d.bitCount = 16; d.compression = 3; d.masks = {0x7C00, 0x3E0, 0x1F}; })), 14 + 40 + 8); },
                messages::bitmapNotValid.text},
    RefusalCase{"IndexedCount257", [] { return test::writeBitmap(dibWith([](Dib& d) { d.bitCount = 8; d.colourCount = 257; d.table = std::vector<Colour>(257); d.pixels = Bytes(4); })); },
                messages::bitmapNotValid.text},
    // The file header's offset points into the header, so the pixels are taken to follow the table, which the file lacks.
    RefusalCase{"ColourTableCutShort", [] { return cutTo(test::writeBitmap(test::BitmapFile{indexed(8, std::vector<Colour>(256, red), {{0}}), 0}), 14 + 40 + 100); },
                messages::streamReadError.text},
    RefusalCase{"OverPixelLimit", [] { return withDib([](Dib& d) { d.width = 0x7FFFFFFF; d.height = 2; }); }, messages::outOfResources.text},
    RefusalCase{"HeightInt32Min", [] { return withDib([](Dib& d) { d.height = INT32_MIN; }); }, messages::outOfResources.text},
    RefusalCase{"HugeBothSides", [] { return withDib([](Dib& d) { d.width = 3000000; d.height = 2000000; }); }, messages::outOfResources.text}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty input gives a 0 x 0 raster, not the stream read message that a 13-byte file gets.
TEST(Bitmap, EmptyFileIsAnEmptyPicture)
{
    const Raster raster = decodePicture(PictureKind::bitmap, Bytes{});
    EXPECT_EQ(raster.width(), 0);
    EXPECT_EQ(raster.height(), 0);
}

TEST(Bitmap, WideRowWithoutDataIsAllowedAndBlack)
{
    // The claimed size is within the limit; the file holds none of its pixels.
    const std::uint64_t width = std::min<std::uint64_t>(maxPicturePixels, 1u << 20);
    const Raster raster = decodePicture(PictureKind::bitmap, withDib([&](Dib& d) {
                                            d.width = static_cast<std::int32_t>(width);
                                            d.height = 1;
                                            // With no pixel bytes the file ends right after the
                                            // headers, so every pixel of the row is missing data.
                                            d.pixels.clear();
                                        }));
    // width() is an int, so it is widened before comparing with the 64-bit width.
    ASSERT_EQ(static_cast<std::uint64_t>(raster.width()), width);
    EXPECT_EQ(raster.pixel(0, 0), black);
    EXPECT_EQ(raster.pixel(raster.width() - 1, 0), black);
}

// ---- pixel formats ----

TEST(Bitmap, IndexedDepthsReadTheirTable)
{
    const std::vector<Colour> table = {black, red, green, blue};
    for (unsigned bits : {1u, 4u, 8u}) {
        // Nine pixels in one row, so no depth fills whole bytes. At 1 bit that is 2 bytes and at 4
        // bits 5 bytes, which exercises the partly used last byte and the row padding. The 1-bit
        // row uses only indexes 0 and 1.
        const Rows rows = bits == 1 ? Rows{{1, 0, 1, 1, 0, 0, 1, 0, 1}} : Rows{{1, 2, 3, 0, 3, 2, 1, 0, 2}};
        std::vector<Colour> expected;
        // The expected colours are each index looked up in the same table the file carries.
        for (std::uint32_t index : rows.front())
            expected.push_back(table[index]);
        EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, test::writeBitmap(indexed(bits, table, rows)))), expected)
            << bits << " bits";
    }
}

TEST(Bitmap, IndexPastTheTableIsBlack)
{
    // The table has two entries, so index 2, just past it, and 255, far past it, both read as
    // black rather than failing.
    const Raster raster =
        decodePicture(PictureKind::bitmap, test::writeBitmap(indexed(8, {red, green}, {{0, 1, 2, 255}})));
    EXPECT_EQ(pixelsOf(raster), (std::vector<Colour>{red, green, black, black}));
}

TEST(Bitmap, TwentyFourBitsBottomUp)
{
    // The colours come back in the order given to storeRows, so storeRows takes its rows top first
    // and, by default, stores them bottom-up as bitmaps do.
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, test::writeBitmap(fourColours()))),
              (std::vector<Colour>{red, green, blue, white}));
}

TEST(Bitmap, TopDownRowsGiveTheSameTableAsBottomUp)
{
    Dib topDown = fourColours();
    // A negative height marks top-down rows. The storeRows call below with false stores the rows
    // in that order, so the two fixtures describe one picture.
    topDown.height = -2;
    topDown.pixels = test::storeRows({{red, green}, {blue, white}}, 24, false);
    const std::string fromBottomUp =
        test::tableText(decodePicture(PictureKind::bitmap, test::writeBitmap(fourColours())));
    EXPECT_EQ(test::tableText(decodePicture(PictureKind::bitmap, test::writeBitmap(topDown))), fromBottomUp);
    // Checks that the shared table text really holds red, so the two decodes cannot agree only by
    // both coming out trivial.
    EXPECT_NE(fromBottomUp.find("#FF0000"), std::string::npos);
}

TEST(Bitmap, ThirtyTwoBitsIgnoreTheTopByte)
{
    const Raster raster = decodePicture(PictureKind::bitmap, test::writeBitmap(dibWith([](Dib& d) {
                                            d.width = 2;
                                            d.bitCount = 32;
                                            // Both values carry the same red, green and blue and
                                            // differ only in the top byte, 0xFF against 0x00.
                                            // Equal colours show that byte is dropped.
                                            d.pixels = test::storeRows({{0xFF123456u, 0x00123456u}}, 32);
                                        })));
    EXPECT_EQ(pixelsOf(raster), (std::vector<Colour>{rgb(0x12, 0x34, 0x56), rgb(0x12, 0x34, 0x56)}));
}

// A one-pixel picture whose raw value is read through the given masks. An empty mask list leaves
// the Dib's default layout in place.
struct MaskCase {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t headerSize;
    std::uint32_t compression;
    std::vector<std::uint32_t> masks;
    // The raw pixel value, stored at bitCount bits.
    std::uint32_t pixel;
    Colour expected;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class BitFieldWidening : public ::testing::TestWithParam<MaskCase> {};

// Each channel is its masked bits shifted down and widened by the rounding rule. 0x80000000 under
// a full 32-bit mask gives (2^31 x 255 + 2147483647) div 4294967295 = 128, which needs 64-bit
// arithmetic. In MasksInside52ByteHeader, 0x0F0F gives 15 of 15 (255) for red and blue and 0 for
// green.
TEST_P(BitFieldWidening, ScalesEachChannelTo8Bits)
{
    const MaskCase& c = GetParam();
    Dib dib;
    dib.headerSize = c.headerSize;
    dib.bitCount = c.bitCount;
    dib.compression = c.compression;
    dib.masks = c.masks;
    dib.pixels = test::storeRows({{c.pixel}}, c.bitCount);
    // The default 32-bit layout reads 0x00010203 as red 1, green 2, blue 3. Applying the 124-byte
    // header's masks would give red 3 instead, so rgb(1, 2, 3) shows the masks are not used
    // without compression 3.
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, test::writeBitmap(dib))), std::vector<Colour>{c.expected});
}

// (v x 255 + (2^n - 1) div 2) div (2^n - 1): 16 of 31 gives 132, 32 of 63 gives 130, 512 of 1023 gives 128.
INSTANTIATE_TEST_SUITE_P(Bitmap, BitFieldWidening, ::testing::Values(
    MaskCase{"Default555Full", 16, 40, 0, {}, 0x7FFF, white},
    MaskCase{"Default555Middle", 16, 40, 0, {}, 0x0010, rgb(0, 0, 132)},
    MaskCase{"Default555IgnoresTopBit", 16, 40, 0, {}, 0x8000 | 0x7C00, red},
    MaskCase{"Masks565", 16, 40, 3, {0xF800, 0x07E0, 0x001F}, 32u << 5, rgb(0, 130, 0)},
    MaskCase{"TenBitChannels", 32, 40, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, 512u << 20 | 1023u << 10, rgb(128, 255, 0)},
    MaskCase{"OneBitChannel", 16, 40, 3, {0x8000, 0x0001, 0}, 0x8001, rgb(255, 255, 0)},
    MaskCase{"ZeroMaskReadsZero", 32, 40, 3, {0, 0xFF00, 0xFF}, 0xFFFFFFFF, rgb(0, 255, 255)},
    MaskCase{"ThirtyTwoBitMask", 32, 40, 3, {0xFFFFFFFF, 0, 0}, 0x80000000, rgb(128, 0, 0)},
    MaskCase{"MasksInsideV4Header", 32, 108, 3, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, 0x00030201, rgb(1, 2, 3)},
    MaskCase{"MasksInside52ByteHeader", 16, 52, 3, {0x000F, 0x00F0, 0x0F00}, 0x0F0F, rgb(255, 0, 255)},
    MaskCase{"RgbCompressionIgnoresHeaderMasks", 32, 124, 0, {0xFF, 0xFF00, 0xFF0000, 0}, 0x00010203, rgb(1, 2, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- header sizes ----

TEST(Bitmap, CoreHeaderReadsThreeByteEntries)
{
    // A 12-byte header holds 3-byte table entries. Reading 4-byte entries would shift every colour
    // after the first, so reversed indexes 2, 1, 0 would not come back as blue, green, red.
    Dib dib = indexed(4, {red, green, blue}, {{2, 1, 0}});
    dib.headerSize = 12;
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, test::writeBitmap(dib))),
              (std::vector<Colour>{blue, green, red}));
}

TEST(Bitmap, Os2HeadersReadOnlyTheFieldsPresent)
{
    // The four OS/2 2.x header sizes. Every table entry is green, so any size read wrongly shifts
    // the table or the pixels away from green.
    for (std::uint32_t size : {16u, 20u, 36u, 64u}) {
        Dib dib = indexed(8, std::vector<Colour>(256, green), {{0, 0}});
        dib.headerSize = size;
        EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, test::writeBitmap(dib))),
                  (std::vector<Colour>{green, green}))
            << size;
    }
}

TEST(Bitmap, UnusualSizeAboveFortyIsReadAsFortyAndTheRestSkipped)
{
    // 66 is no known size. The first 40 bytes are read as a 40-byte header and the other 26 are
    // skipped before the table.
    Dib dib = fourColours();
    dib.headerSize = 66;
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, test::writeBitmap(dib))),
              (std::vector<Colour>{red, green, blue, white}));
}

TEST(Bitmap, DeepPictureSkipsItsColourTable)
{
    Dib dib = fourColours();
    // A 24-bit picture has no palette, but a colour count of 3 still makes the file carry three
    // entries. They are white, so pixels read from inside the table would show white.
    dib.colourCount = 3;
    dib.table = {white, white, white};
    // With the file header's offset wrong, the pixels must be found after the table.
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, test::writeBitmap(test::BitmapFile{dib, 1}))),
              (std::vector<Colour>{red, green, blue, white}));
}

// ---- where the pixel data starts ----

// A file and the pixels it must give, whatever its file header's offset says.
struct OffsetCase {
    std::string name;
    // The file and the offset its file header states.
    test::BitmapFile file;
    std::vector<Colour> pixels;
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }

// Two 8-bit pixels, red and green, from a table that declares its two entries.
Dib twoDeclaredColours()
{
    // colourCount 2 makes the table's stated length 2 x 4 bytes, the length the offset cases below
    // measure from.
    Dib dib = indexed(8, {red, green}, {{0, 1}});
    dib.colourCount = 2;
    return dib;
}

std::vector<OffsetCase> offsetCases()
{
    std::vector<OffsetCase> cases;
    Dib gap = indexed(8, {red, green}, {{0, 1}});
    // Ten bytes of value 1 sit before the pixels. Read as pixels they would be green, so red,
    // green shows they were skipped.
    gap.gap = Bytes(10, 1);
    cases.push_back({"offset past a gap is used", {gap, {}}, {red, green}});

    // A core header whose table holds 3 entries instead of 2^8.
    Dib shortTable = indexed(8, {red, green, blue}, {{2, 1, 0, 3}});
    // Eight bits with a core header: the table has 3 three-byte entries and ends at the offset, so
    // index 3 lies past it and reads black.
    shortTable.headerSize = 12;
    cases.push_back({"short OS/2 table ends at the offset", {shortTable, {}}, {blue, green, red, black}});

    // A colour count states the table's length: an offset inside that table
    // contradicts it, and the pixels follow the table (an 8-bit picture of
    // 252 colours whose offset points at the table's first entry, its middle
    // or its last).
    std::vector<Colour> table(252, white);
    table.front() = red;
    table.back() = blue;
    Dib declared = indexed(8, table, {{0, 251, 251, 0}});
    declared.colourCount = 252;
    // 14 + 40 = 54 is the first entry, and each entry takes 4 bytes: 54 + 504 is entry 126 and 54
    // + 1004 is entry 251, the last of the 252. Indexes 0, 251, 251, 0 give red, blue, blue, red
    // only when the pixels are read after the table.
    const std::pair<std::uint32_t, const char*> insideTable[] = {{54, "first"}, {54 + 4 * 126, "middle"}, {54 + 4 * 251, "last"}};
    for (const auto& [offset, where] : insideTable)
        cases.push_back({std::string("offset at a declared table's ") + where + " entry is ignored", {declared, offset},
                         {red, blue, blue, red}});

    // ... while an offset right after the declared table, or past it, is used:
    // at the table's end the gap's bytes (index 1) are read as pixels.
    Dib gapAfterTable = twoDeclaredColours();
    gapAfterTable.gap = Bytes(6, 1);
    // 14 + 40 + 8 = 62. The offset 62 + 6 = 68 skips the gap and reads red, green. The offset 62
    // reads the first two gap bytes, both index 1, as green, green.
    const std::uint32_t tableEnd = 14 + 40 + 2 * 4;
    cases.push_back({"offset past a declared table is used", {gapAfterTable, tableEnd + 6}, {red, green}});
    cases.push_back({"offset at a declared table's end is used", {gapAfterTable, tableEnd}, {green, green}});

    // An offset inside the headers, at the end of the file or past it falls
    // back to right after the table.
    const auto fileEnd = static_cast<std::uint32_t>(test::writeBitmap(twoDeclaredColours()).size());
    const std::pair<std::uint32_t, const char*> inconsistent[] = {
        {0, "zero"}, {14 + 39, "inside the headers"}, {fileEnd, "at the file's end"}, {0xFFFFFFFF, "past the file's end"}};
    for (const auto& [offset, where] : inconsistent)
        cases.push_back({std::string("offset ") + where + " falls back to right after the table", {twoDeclaredColours(), offset},
                         {red, green}});
    return cases;
}

class PixelOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(PixelOffset, FindsThePixels)
{
    // Each case decodes the whole file and compares every pixel, so any offset taken wrongly
    // changes at least one colour.
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, test::writeBitmap(GetParam().file))), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Bitmap, PixelOffset, ::testing::ValuesIn(offsetCases()),
                         [](const auto& info) { return test::caseName(info.param.name); });

// ---- data missing ----

TEST(Bitmap, MissingDataAtTheEndIsBlack)
{
    Dib dib;
    dib.width = 3;
    dib.height = 2;
    dib.pixels = test::storeRows({{red, red, red}, {green, blue, white}}, 24);
    Bytes file = test::writeBitmap(dib);
    // Three pixels at 3 bytes each is 9, padded to 12 a row. The bottom row is stored first, so
    // cutting 6 bytes takes the top row's 3 padding bytes and its last pixel.
    file.resize(file.size() - 12 + 6);  // the top row keeps only its first two pixels
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, file)),
              (std::vector<Colour>{red, red, black, green, blue, white}));
    // Five bytes are left for the top row, one whole pixel and two bytes. The partial pixel is
    // black, like the pixel with no bytes at all.
    file.resize(file.size() - 1);  // ... now one pixel and two bytes
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, file)),
              (std::vector<Colour>{red, black, black, green, blue, white}));
}

TEST(Bitmap, ImageSizeLimitsTheData)
{
    Dib dib = fourColours();
    // Two pixels of 3 bytes is 6, padded to 8, so only the first stored row counts. That row is
    // the bottom one (blue, white), and the top row reads black.
    dib.imageSize = 8;  // the bottom row only
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, test::writeBitmap(dib))),
              (std::vector<Colour>{black, black, blue, white}));
}

TEST(Bitmap, WrongFileSizeFieldIsIgnored)
{
    Bytes file = test::writeBitmap(fourColours());
    // Offset 2 holds the file size field. A value far past the real file changes no pixel.
    test::set32(file, 2, 0x7FFFFFFF);
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, file)), (std::vector<Colour>{red, green, blue, white}));
}

// ---- run-length data ----

Dib runLength(unsigned bitCount, int width, int height, Bytes data)
{
    Dib dib;
    dib.width = width;
    dib.height = height;
    dib.bitCount = static_cast<std::uint16_t>(bitCount);
    // Compression 1 is RLE8 and 2 is RLE4. The four-entry table makes index 4 and above read
    // black.
    dib.compression = bitCount == 8 ? 1 : 2;
    dib.table = {red, green, blue, white};
    // The image size is set to the data's length, so the decoder reads exactly the codes given.
    dib.imageSize = static_cast<std::uint32_t>(data.size());
    dib.pixels = std::move(data);
    return dib;
}

struct RunLengthCase {
    const char* name;
    unsigned bitCount;
    int width;
    int height;
    Bytes data;
    // Holds the codes that follow the table, and the decoded colours top row first as pixelsOf
    // returns them.
    std::vector<Colour> expected;  // top row first
};

void PrintTo(const RunLengthCase& c, std::ostream* os) { *os << c.name; }

class RunLength : public ::testing::TestWithParam<RunLengthCase> {};

TEST_P(RunLength, DecodesTheCodes)
{
    const RunLengthCase& c = GetParam();
    // In Rle8RunsAndEndOfLine, for example, the bottom row comes first: 2,1 is two greens, 1,2 is
    // one blue, then 0,0 ends the line. In the top row 3,3 is three whites, and 0,1 ends the
    // picture. Top row first, that is white, white, white, green, green, blue.
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap,
                                     test::writeBitmap(runLength(c.bitCount, c.width, c.height, c.data)))),
              c.expected);
}

// The bottom row is stored first.
INSTANTIATE_TEST_SUITE_P(Bitmap, RunLength, ::testing::Values(
    RunLengthCase{"Rle8RunsAndEndOfLine", 8, 3, 2, {2, 1, 1, 2, 0, 0, 3, 3, 0, 1}, {white, white, white, green, green, blue}},
    RunLengthCase{"Rle8AbsoluteRunPadded", 8, 4, 1, {0, 3, 2, 1, 0, 0xEE, 1, 3, 0, 1}, {blue, green, red, white}},
    RunLengthCase{"Rle8DeltaSkipsToBlack", 8, 3, 2, {1, 1, 0, 2, 1, 1, 1, 2, 0, 1}, {black, black, blue, green, black, black}},
    RunLengthCase{"Rle8EndOfBitmapLeavesBlack", 8, 2, 2, {1, 2, 0, 1, 2, 1}, {black, black, blue, black}},
    RunLengthCase{"Rle8RunPastRowEndIsDropped", 8, 2, 2, {5, 1, 0, 0, 1, 2, 0, 1}, {blue, black, green, green}},
    // An absolute run cut short still draws the indexes it has.
    RunLengthCase{"Rle8CutShortWithoutEnd", 8, 2, 2, {2, 3, 0, 0, 0, 4, 1}, {green, black, white, white}},
    RunLengthCase{"Rle8AbsoluteRunPastRowEndIsDropped", 8, 2, 2, {0, 0, 0, 3, 1, 2, 3, 0, 0, 1}, {green, blue, black, black}},
    RunLengthCase{"Rle8IndexPastTable", 8, 2, 1, {1, 9, 1, 0, 0, 1}, {black, red}},
    RunLengthCase{"Rle4RunAlternatesNibbles", 4, 5, 1, {5, 0x12, 0, 1}, {green, blue, green, blue, green}},
    RunLengthCase{"Rle4AbsoluteOddCount", 4, 3, 1, {0, 3, 0x30, 0x20, 0, 1}, {white, red, blue}},
    RunLengthCase{"Rle4DeltaAndEndOfLine", 4, 3, 2, {0, 2, 2, 0, 1, 0x33, 0, 0, 2, 0x01, 0, 1}, {red, green, black, black, black, white}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bitmap, RunLengthTopDownStartsAtTheTop)
{
    // The codes are two greens, end of line, two blues, then end of bitmap.
    Dib dib = runLength(8, 2, 2, {2, 1, 0, 0, 2, 2, 0, 1});
    // The negative height makes the first coded row the top one, so the greens come first.
    // Bottom-up, the same codes would give blue, blue, green, green.
    dib.height = -2;
    EXPECT_EQ(pixelsOf(decodePicture(PictureKind::bitmap, test::writeBitmap(dib))),
              (std::vector<Colour>{green, green, blue, blue}));
}

} // namespace
} // namespace corvalen
