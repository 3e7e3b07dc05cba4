// Pictures read small for a preview: the size reported is the picture's own,
// the pixels fit the bound, and a reduced read shows what a full one would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "input/PictureLoader.h"
#include "input/PictureSample.h"
#include "tests/support/BitmapWriter.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/PngWriter.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/SamplePictures.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestData.h"

namespace corvalen {
namespace {

TEST(PictureSample, FitsTheBoundKeepingTheShape)
{
    struct Case {
        int width, height, maxWidth, maxHeight, fittedWidth, fittedHeight;
    };
    for (const Case& c :
         {Case{8000, 8000, 1024, 768, 768, 768}, Case{227, 149, 50, 50, 50, 33}, Case{149, 227, 50, 50, 33, 50},
          Case{40, 30, 50, 50, 40, 30}, Case{10000, 1, 100, 100, 100, 1}, Case{50, 50, 50, 50, 50, 50}}) {
        const SampleSize size = fitWithin(c.width, c.height, c.maxWidth, c.maxHeight);
        EXPECT_EQ(size.width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.fittedHeight) << c.width << "x" << c.height;
    }
}

class PictureSampleFiles : public ::testing::Test {
protected:
    std::string write(const std::string& name, const test::Bytes& bytes)
    {
        const std::string path = (folder_ / name).string();
        test::saveFile(path, bytes);
        return path;
    }

    static Raster wholeSampled(const std::string& path, std::string_view extension, int maxWidth, int maxHeight)
    {
        Raster whole;
        EXPECT_TRUE(loadPicture(whole, path, extension));
        return sampleRaster(std::move(whole), maxWidth, maxHeight);
    }

    test::ScratchFolder folder_{"corvalen-sample"};
};

// Sampled row by row (PNG) or decoded whole and sampled (the others): the
// very pixels of the whole picture's nearest neighbours.
TEST_F(PictureSampleFiles, PngAndBitmapTakeTheNearestPixelsOfTheWhole)
{
    const std::string png = write("noise.png", test::writePng(test::noisyPng(300, 200, 2, 8, true)));
    const std::string bmp = write("photo.bmp", {});
    test::writeBitmapFile(bmp, test::photoPicture(90, 60));
    for (const auto& [path, extension, width, height] :
         {std::tuple{png, ".png", 300, 200}, std::tuple{bmp, ".bmp", 90, 60}}) {
        const std::optional<PictureSample> sample = samplePicture(path, extension, 30, 30);
        ASSERT_TRUE(sample) << path;
        EXPECT_EQ(sample->width, width);
        EXPECT_EQ(sample->height, height);
        EXPECT_EQ(sample->pixels.width(), 30);
        EXPECT_EQ(sample->pixels.height(), 20);
        EXPECT_EQ(test::firstDifference(sample->pixels, wholeSampled(path, extension, 30, 30)), "") << path;
    }
}

// The JPEG is decoded at a quarter of its size (57 x 38) and sampled from
// there: close to the whole picture's pixels, not equal.
TEST_F(PictureSampleFiles, JpegIsDecodedReducedAndLooksLikeTheWhole)
{
    const std::string jpeg = test::dataPath("jpeg/libjpeg-turbo/testorig.jpg").string();
    const PictureSample reduced = pictureFormat(PictureKind::jpeg).sample(test::loadFile(jpeg), 50, 50, {});
    EXPECT_EQ(reduced.width, 227);
    EXPECT_EQ(reduced.height, 149);
    EXPECT_EQ(reduced.pixels.width(), 57);
    EXPECT_EQ(reduced.pixels.height(), 38);

    const std::optional<PictureSample> sample = samplePicture(jpeg, ".jpg", 50, 50);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->width, 227);
    EXPECT_EQ(sample->pixels.width(), 50);
    EXPECT_EQ(sample->pixels.height(), 33);
    // Averaged over the picture, each channel within a few levels of the
    // whole picture sampled the same way.
    const Raster whole = wholeSampled(jpeg, ".jpg", 50, 50);
    long difference = 0;
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 50; ++x)
            for (int shift : {0, 8, 16})
                difference += std::abs(static_cast<int>(sample->pixels.pixel(x, y) >> shift & 0xFF) -
                                       static_cast<int>(whole.pixel(x, y) >> shift & 0xFF));
    EXPECT_LT(difference / (33 * 50 * 3), 12);
}

TEST_F(PictureSampleFiles, AStopEndsTheReadAndOtherKindsGiveNothing)
{
    const std::string jpeg = test::dataPath("jpeg/libjpeg-turbo/testorig.jpg").string();
    const std::string png = write("noise.png", test::writePng(test::noisyPng(300, 200, 2, 8, false)));
    for (const auto& [path, extension] : {std::pair{jpeg, ".jpg"}, std::pair{png, ".png"}})
        EXPECT_FALSE(samplePicture(path, extension, 30, 30, [] { return true; })) << path;
    EXPECT_FALSE(samplePicture(png, ".txt", 30, 30));
}

} // namespace
} // namespace corvalen
