// Loading by extension: bitmaps, icons and PNGs through loadPicture, from real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/Messages.h"
#include "input/PictureExtension.h"
#include "input/PictureLoader.h"
#include "tests/support/BitmapWriter.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/FailureOf.h"
#include "tests/support/PngWriter.h"
#include "tests/support/TableText.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestData.h"

namespace corvalen {
namespace {

using test::Bytes;

// Writes each test's bytes into its own scratch folder and loads them the way the command does.
class PictureLoader : public ::testing::Test {
protected:
    std::string write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = (folder_ / name).string();
        test::saveFile(path, bytes);
        return path;
    }

    // loadPicture with the extension taken from the path, as the command does.
    static Raster load(const std::string& path)
    {
        Raster raster;
        // EXPECT_TRUE records a failed load without stopping, so the raster is returned either
        // way.
        EXPECT_TRUE(loadPicture(raster, path, pictureExtension(path)));
        return raster;
    }

    static std::string failureOf(const std::string& path)
    {
        // A load that throws yields the Error's message, which tests compare with the expected
        // message text.
        return test::failureOf([&] { load(path); });
    }

    test::ScratchFolder folder_{"corvalen-loader"};
};

// One red pixel stored as a 24-bit bitmap, used both as a valid bitmap and as bytes under the
// wrong extension.
Bytes redPixel()
{
    test::Dib dib;
    dib.pixels = test::storeRows({{rgb(255, 0, 0)}}, 24);
    return test::writeBitmap(dib);
}

TEST_F(PictureLoader, BitmapByExtensionInAnyCase)
{
    // The extension's case does not matter.
    for (const char* name : {"red.bmp", "RED.BMP", "red.Bmp"}) {
        const Raster raster = load(write(name, redPixel()));
        ASSERT_EQ(raster.width(), 1) << name;
        EXPECT_EQ(raster.pixel(0, 0), rgb(255, 0, 0)) << name;
    }
}

TEST_F(PictureLoader, PngByExtensionInAnyCase)
{
    test::PngPicture picture;  // one grey pixel, half transparent
    // Colour type 4 is grey with alpha in PNG; the expected pixel is the loader's result for this
    // half-transparent grey.
    picture.colourType = 4;
    picture.rows = {0, 128};
    for (const char* name : {"grey.png", "GREY.PNG", "grey.pNg"}) {
        const Raster raster = load(write(name, test::writePng(picture)));
        ASSERT_EQ(raster.width(), 1) << name;
        EXPECT_EQ(raster.pixel(0, 0), rgb(127, 127, 127)) << name;
    }
}

TEST_F(PictureLoader, ExtensionAloneChoosesTheDecoder)
{
    // Bitmap bytes named as an icon are read as an icon, and fail as one.
    EXPECT_EQ(failureOf(write("bitmap.ico", redPixel())), messages::iconNotValid.text);
    // A PNG named as a bitmap fails as a bitmap.
    const Bytes png = test::loadFile(test::dataPath("ico/wuffs/hippopotamus.regular.png"));
    // The bytes are a PNG, but the .bmp name sends them to the bitmap decoder.
    EXPECT_EQ(failureOf(write("photo.bmp", png)), messages::bitmapNotValid.text);
    // And a bitmap named as a PNG fails as a PNG.
    EXPECT_EQ(failureOf(write("red.png", redPixel())), messages::pngNotValid.text);
}

TEST_F(PictureLoader, OtherExtensionsLoadNothing)
{
    const std::string path = write("red.tif", redPixel());
    // An unknown extension returns false and leaves the raster as it was; ".bmpx" and ".pngx" show
    // that a known prefix is not enough.
    for (const char* extension : {".tif", ".txt", "", ".bmpx", ".pngx"}) {
        Raster raster(2, 3, rgb(1, 2, 3));
        EXPECT_FALSE(loadPicture(raster, path, extension)) << extension;
        EXPECT_EQ(raster.width(), 2);
        EXPECT_EQ(raster.pixel(1, 2), rgb(1, 2, 3));
    }
}

TEST_F(PictureLoader, MissingFileCannotBeOpened)
{
    for (const char* name : {"absent.bmp", "absent.ico", "absent.png"}) {
        const std::string path = (folder_ / name).string();
        // Each of the three kinds fails the same way, with the path in the message, when its file
        // is missing.
        EXPECT_EQ(failureOf(path), messages::cannotOpenFile(path).what());
    }
}

TEST_F(PictureLoader, EmptyBitmapConvertsToAnEmptyTable)
{
    // An empty bitmap file is not an error: it gives a 0 x 0 raster, whose table holds only its
    // opening and closing lines.
    const Raster raster = load(write("empty.bmp", {}));
    EXPECT_EQ(raster.width(), 0);
    EXPECT_EQ(raster.height(), 0);
    const std::vector<std::string> lines = test::linesOf(test::tableText(raster));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(0), "<table width=\"0\" height=\"0\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
    EXPECT_EQ(lines.at(1), "</table>");
}

TEST_F(PictureLoader, EmptyIconAndCursorFail)
{
    // An empty icon fails while its stream is read, unlike the empty bitmap.
    EXPECT_EQ(failureOf(write("empty.ico", {})), messages::streamReadError.text);
    // The first argument of writeIcon is the header's type, and 2 marks a cursor, which the loader
    // refuses as an icon.
    const Bytes cursor = test::writeIcon(2, {test::IconImage{32, 32, 0, test::solidIconEntry(32, 32, rgb(255, 0, 0))}});
    EXPECT_EQ(failureOf(write("pointer.ico", cursor)), messages::iconNotValid.text);
}

TEST_F(PictureLoader, SmallIconGivesAThirtyTwoSquareTableWithWhiteWhereTransparent)
{
    // 16 x 16: red, but the mask makes the left half transparent over black.
    test::Dib dib;
    dib.width = 16;
    // The icon's DIB height counts the colour rows and the mask rows together: 16 + 16.
    dib.height = 32;
    std::vector<std::vector<std::uint32_t>> colours(16, std::vector<std::uint32_t>(16, rgb(255, 0, 0)));
    std::vector<std::vector<std::uint32_t>> mask(16, std::vector<std::uint32_t>(16, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            colours[y][x] = 0;
            // A mask bit of 1 marks the pixel transparent; its colour is black beneath.
            mask[y][x] = 1;
        }
    dib.pixels = test::storeRows(colours, 24);
    const Bytes maskRows = test::storeRows(mask, 1);
    // The 1-bit mask rows follow the 24-bit colour rows directly, as icons store them.
    dib.pixels.insert(dib.pixels.end(), maskRows.begin(), maskRows.end());
    const Raster raster = load(write("small.ico", test::writeIcon(1, {test::IconImage{16, 16, 24, test::writeDib(dib)}})));
    const std::vector<std::string> lines = test::linesOf(test::tableText(raster));
    ASSERT_GE(lines.size(), 2u);
    // The 16 x 16 icon comes out as a 32 x 32 table, with transparent pixels shown as white.
    EXPECT_EQ(lines.at(0), "<table width=\"32\" height=\"32\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
    // Every row alike: one row of two cells spanning all 32 rows.
    EXPECT_EQ(lines.at(1), "<tr><td rowspan=\"32\" colspan=\"16\" bgcolor=\"#FFFFFF\"></td>"
                           "<td rowspan=\"32\" colspan=\"16\" bgcolor=\"#FF0000\"></td></tr>");
}

} // namespace
} // namespace corvalen
