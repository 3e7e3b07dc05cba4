// The format table: every kind is found by each of its extensions and by its
// signature, and every decoder tells the rows it fills as RowsDecoded says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "input/PictureExtension.h"
#include "input/PictureFormats.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PngWriter.h"
#include "tests/support/TestData.h"

namespace corvalen {
namespace {

using test::Bytes;

// One expected row of the format table. The extensions must be listed in the order the table keeps
// them, because they are compared below as ordered vectors.
struct KindCase {
    PictureKind kind;
    std::vector<std::string> extensions;
    const char* fixture; // a file of the kind in tests/data
};

// Holds one row per kind. A test further down checks that the table has exactly as many formats as
// this list has rows, so a new kind needs a row here too.
const std::vector<KindCase> kindCases = {
    {PictureKind::bitmap, {".bmp"}, "bmp/g/pal8.bmp"},
    {PictureKind::icon, {".ico"}, "ico/wuffs/hippopotamus.regular.ico"},
    {PictureKind::jpeg, {".jpg", ".jpeg", ".jpe"}, "jpeg/libjpeg-turbo/testorig.jpg"},
    {PictureKind::gif, {".gif"}, "gif/wuffs/hat.gif"},
    {PictureKind::png, {".png"}, "ico/wuffs/hippopotamus.regular.png"},
};

TEST(PictureFormatsTest, EachKindIsFoundByItsExtensionsAndItsFilesFirstBytes)
{
    for (const KindCase& c : kindCases) {
        SCOPED_TRACE(c.fixture);
        for (const std::string& extension : c.extensions) {
            EXPECT_EQ(pictureKindFor(extension), c.kind) << extension;
            // The name is built with a dotted folder, then upper-cased, so for example
            // "FOLDER.D/PICTURE.JPE" must still give jpeg. Since pictureKindFor(".BMP") is none,
            // pictureExtension must be the step that folds the case.
            std::string path = "Folder.d/PICTURE" + extension;
            std::transform(path.begin(), path.end(), path.begin(), [](unsigned char ch) { return std::toupper(ch); });
            EXPECT_EQ(pictureKindFor(pictureExtension(path)), c.kind) << path;
        }
        // Only the fixture's bytes are given here, so the kind must be found from its signature
        // alone.
        EXPECT_EQ(pictureKindOf(test::loadFile(test::dataPath(c.fixture))), c.kind);
        const PictureFormat& format = pictureFormat(c.kind);
        EXPECT_EQ(format.kind, c.kind);
        // The table's extension list is copied into a vector so that both its order and its
        // contents must match the row above.
        EXPECT_EQ(std::vector<std::string>(format.extensions.begin(), format.extensions.end()), c.extensions);
    }
    // The loop above can only catch kinds that have a row, so this count check catches a format
    // with no row.
    EXPECT_EQ(pictureFormats().size(), kindCases.size());
}

// No signature is the start of another's, and no extension names two kinds:
// each kind's own signature finds that kind.
TEST(PictureFormatsTest, SignaturesAndExtensionsNameOneKindEach)
{
    // Collects the extensions of every format. insert returns false in .second when an extension
    // is already present, which flags an extension shared by two kinds.
    std::set<std::string_view> extensions;
    for (const PictureFormat& format : pictureFormats()) {
        EXPECT_EQ(pictureKindOf(format.signature), format.kind) << format.name;
        for (const std::string_view extension : format.extensions)
            EXPECT_TRUE(extensions.insert(extension).second) << extension;
    }
}

TEST(PictureFormatsTest, OtherNamesAndBytesAreNoKind)
{
    // pictureKindFor needs the leading dot and the exact lower-case spelling, so ".BMP", "bmp" and
    // near-miss names like ".bmpx" all give none.
    for (const char* extension : {"", ".", ".tif", ".jp", ".bmpx", ".BMP", "bmp", ".html"})
        EXPECT_EQ(pictureKindFor(extension), PictureKind::none) << extension;
    // The empty file, and short or near-miss byte runs that agree with a real signature only in
    // part, so a kind is found only when its whole signature matches.
    const std::vector<Bytes> others = {
        {},
        {'B'},
        {'B', 'N'},
        {0x00, 0x00, 0x02, 0x00},
        {0xFF, 0xD8, 0x00},
        {'G', 'I'},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A},
    };
    for (const Bytes& bytes : others)
        EXPECT_EQ(pictureKindOf(bytes), PictureKind::none) << bytes.size() << " bytes";
}

// What a decoder tells, checked as it tells it: the raster it is filling
// sized once before any row, rows told in growing numbers, each row told
// already holding the pixels it ends with.
class RowsToldCheck final : public RowsDecoded {
public:
    // Keeps references, not copies. filled is the raster the decoder writes into, and final is the
    // finished decode. Both must outlive the check.
    RowsToldCheck(const Raster& filled, const Raster& final) : filled_(filled), final_(final) {}

    // The address comparison requires the decoder to size the very raster it was handed, exactly
    // once, and already at the final width and height.
    void sized(const Raster& raster) override
    {
        EXPECT_EQ(&raster, &filled_) << "sized with another raster than the one being filled";
        EXPECT_FALSE(sized_) << "sized twice";
        EXPECT_EQ(raster.width(), final_.width());
        EXPECT_EQ(raster.height(), final_.height());
        sized_ = true;
    }

    // rows is the count of rows from the top that are now final. With told_ at -1 the first call
    // may tell 0 rows. After that each call must tell strictly more: after decoded(3), a call of
    // decoded(3) fails, while decoded(5) checks rows 3 and 4 against final. A failing ASSERT
    // returns from this method at once.
    void decoded(int rows) override
    {
        ASSERT_TRUE(sized_) << "rows told before the size";
        ASSERT_GT(rows, told_ < 0 ? -1 : told_) << "rows told out of order";
        ASSERT_LE(rows, final_.height());
        // Resumes comparing at the first row not yet told, clamping the -1 start to row 0.
        for (told_ = std::max(told_, 0); told_ < rows; ++told_)
            ASSERT_TRUE(std::equal(filled_.row(told_).begin(), filled_.row(told_).end(), final_.row(told_).begin()))
                << "row " << told_ << " told before it was final";
        told_ = rows;
        ++calls_;
    }

    // The optional's bool test is has_value, so even a cut of 0 whole rows counts as told. The cut
    // must come while rows remain to be told, so it comes before the last decoded call.
    void cutShort(int wholeRows) override
    {
        EXPECT_FALSE(wholeRowsOfCut_) << "cut told twice";
        EXPECT_LT(told_, final_.height()) << "cut told after the last rows";
        wholeRowsOfCut_ = wholeRows;
    }

    bool sized() const { return sized_; }
    int told() const { return told_; }
    int calls() const { return calls_; }
    std::optional<int> wholeRowsOfCut() const { return wholeRowsOfCut_; }

private:
    const Raster& filled_;
    const Raster& final_;
    bool sized_ = false;
    // Set to -1 so that no call is told apart from a call of decoded(0).
    int told_ = -1;
    int calls_ = 0;
    std::optional<int> wholeRowsOfCut_;
};

// One decode to watch. rowByRow demands more than one decoded call. cut says whether cutShort must
// be told.
struct RowsCase {
    const char* name;
    PictureKind kind;
    Bytes file;
    bool rowByRow; // filled from the top, so told in more than one step
    bool cut = false;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

Bytes dataFile(const char* path)
{
    return test::loadFile(test::dataPath(path));
}

// Keeps size / 2 bytes, rounding down, so an odd-sized file loses its middle byte to the back
// half.
Bytes firstHalf(Bytes file)
{
    file.resize(file.size() / 2);
    return file;
}

std::vector<RowsCase> rowsCases()
{
    // Noise does not compress: half the file holds rows past libpng's first 8 KiB read.
    const Bytes noisy = test::writePng(test::noisyPng(256, 128, 2, 8, false));
    // The interlaced cases are not rowByRow: their rows are final only after the last pass.
    // BitmapEmpty has no bytes at all, yet the test still requires that it decodes and is sized.
    return {
        {"BitmapBottomUp", PictureKind::bitmap, dataFile("bmp/g/pal8.bmp"), false},
        {"BitmapTopDown", PictureKind::bitmap, dataFile("bmp/g/pal8topdown.bmp"), false},
        {"BitmapRunLength", PictureKind::bitmap, dataFile("bmp/g/pal8rle.bmp"), false},
        {"BitmapEmpty", PictureKind::bitmap, Bytes{}, false},
        {"Icon", PictureKind::icon, dataFile("ico/wuffs/hippopotamus.regular.ico"), false},
        {"Jpeg", PictureKind::jpeg, dataFile("jpeg/libjpeg-turbo/testorig.jpg"), true},
        {"JpegProgressive", PictureKind::jpeg, dataFile("jpeg/libjpeg-turbo/testimgp.jpg"), true},
        {"JpegGrey", PictureKind::jpeg, dataFile("jpeg/libjpeg-turbo/testimggray.jpg"), true},
        {"Gif", PictureKind::gif, dataFile("gif/wuffs/hippopotamus.regular.gif"), true},
        {"GifTransparent", PictureKind::gif, dataFile("gif/wuffs/hippopotamus.masked-with-muybridge.gif"), true},
        {"GifInterlaced", PictureKind::gif, dataFile("gif/wuffs/hippopotamus.interlaced.gif"), false},
        {"GifInterlacedCutShort", PictureKind::gif, dataFile("gif/wuffs/hippopotamus.interlaced.truncated.gif"), false},
        {"Png", PictureKind::png, dataFile("ico/wuffs/hippopotamus.regular.png"), true},
        {"PngInterlaced", PictureKind::png, test::writePng(test::noisyPng(64, 48, 6, 8, true)), false},
        {"PngCutShort", PictureKind::png, firstHalf(noisy), true, true},
        {"PngInterlacedCutShort", PictureKind::png, firstHalf(test::writePng(test::noisyPng(64, 48, 2, 8, true))),
         false, true},
    };
}

class RowsToldTest : public testing::TestWithParam<RowsCase> {};

TEST_P(RowsToldTest, SizedOnceThenFinalRowsDownToTheLast)
{
    const RowsCase& c = GetParam();
    // Taken as the reference, then decoded a second time through the format table into a separate
    // raster that the check watches.
    const Raster final = decodePicture(c.kind, c.file);
    Raster raster;
    RowsToldCheck check(raster, final);
    pictureFormat(c.kind).decode(c.file, raster, DecodeOptions{}, &check);

    EXPECT_TRUE(check.sized());
    // Even the cut-short files must tell every row down to the final height, and cutShort must
    // already have come before the last rows.
    EXPECT_EQ(check.told(), final.height());
    if (c.rowByRow) {
        EXPECT_GT(check.calls(), 1) << "a picture filled from the top told in one step";
    }
    // cutShort must be told for exactly the cases marked cut, and never for the others.
    EXPECT_EQ(check.wholeRowsOfCut().has_value(), c.cut);
    ASSERT_EQ(raster.width(), final.width());
    ASSERT_EQ(raster.height(), final.height());
    for (int y = 0; y < raster.height(); ++y)
        ASSERT_TRUE(std::equal(raster.row(y).begin(), raster.row(y).end(), final.row(y).begin())) << "row " << y;
}

// Each instance is named after its case name.
INSTANTIATE_TEST_SUITE_P(EveryKind, RowsToldTest, testing::ValuesIn(rowsCases()),
                         [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvalen
