/*
 * Makes picture files for the converter tests: a seeded pseudo-random raster of colour runs, and a
 * GIF writer for such rasters. The writer first turns the raster into a palette in order of first
 * use with one byte index a pixel, then builds the header, a single image descriptor, the LZW data
 * in sub-blocks and the trailer, and saves the bytes whole.
 */
#include "PictureFiles.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "tests/support/GifWriter.h"

namespace corvalen::test {

namespace {

// A raster of at most 256 colours as a palette, in order of first use, and an index a pixel.
struct IndexedPicture {
    std::vector<Colour> palette;
    Bytes indices;
};

// Pixels are read row by row, so the first pixel's colour gets index 0 and each new colour the
// next one; a 257th distinct colour throws before any file is written.
IndexedPicture indexed(const Raster& raster)
{
    IndexedPicture picture;
    std::map<Colour, std::uint8_t> index;
    for (int y = 0; y < raster.height(); ++y) {
        for (const Colour c : raster.row(y)) {
            if (index.count(c) == 0) {
                if (picture.palette.size() == 256)
                    throw std::invalid_argument("a GIF holds at most 256 colours");
                index.emplace(c, static_cast<std::uint8_t>(picture.palette.size()));
                picture.palette.push_back(c);
            }
            picture.indices.push_back(index.at(c));
        }
    }
    return picture;
}

} // namespace

void writeGifFile(const std::string& path, const Raster& raster)
{
    const IndexedPicture picture = indexed(raster);
    GifImageSpec image;
    image.width = static_cast<unsigned>(raster.width());
    image.height = static_cast<unsigned>(raster.height());
    image.left = 0;
    image.top = 0;
    // A code size of 8 covers every byte index from 0 to 255.
    image.minimumCodeSize = 8;
    Bytes out = gifHeader(image.width, image.height, picture.palette, 7);
    appendImageDescriptor(out, image);
    // One code a pixel at a fixed width: a plain stream every decoder reads the same way.
    appendSubBlocks(out, plainLzw(picture.indices, 8));
    // The trailer byte ends the GIF stream.
    out.push_back(0x3B);
    saveFile(path, out);
}

Raster patternedRaster(int width, int height, unsigned seed, int colours)
{
    // The same seed always gives the same sequence, so the same raster and palette.
    std::mt19937 random(seed);
    std::vector<Colour> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back(random() & 0x00FFFFFFu);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        // After the first row, about one row in three is a copy of the row above.
        if (y > 0 && random() % 3 == 0) {
            std::copy(raster.row(y - 1).begin(), raster.row(y - 1).end(), raster.row(y).begin());
            continue;
        }
        for (int x = 0; x < width;) {
            // Runs are 1 to 12 pixels of one colour, cut short at the row's end.
            const int run = 1 + static_cast<int>(random() % 12);
            const Colour c = palette[random() % palette.size()];
            for (int i = 0; i < run && x < width; ++i)
                raster.setPixel(x++, y, c);
        }
    }
    return raster;
}

} // namespace corvalen::test
