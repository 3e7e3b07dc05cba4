#include "GifDecoder.h"

#include <new>
#include <vector>

#include "Error.h"
#include "GifParser.h"
#include "Lzw.h"
#include "Messages.h"
#include "PixelLimit.h"

namespace corvalen {

namespace {

// The raster row of each decoded row: as stored, or in the four passes of an
// interlaced image (rows 0, 8, 16...; 4, 12...; 2, 6...; 1, 3, 5...).
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    constexpr int passStart[] = {0, 4, 2, 1};
    constexpr int passStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = passStart[pass]; y < height; y += passStep[pass])
            order.push_back(y);
    return order;
}

Raster paint(const std::vector<std::uint8_t>& indices, int width, int height, bool interlaced,
             const GifColourTable& table)
{
    Raster raster = allocateRaster(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    const std::size_t mask = table.size() - 1;  // sizes are powers of two
    const std::vector<int> order = rowOrder(height, interlaced);
    const std::uint8_t* source = indices.data();
    for (int y : order) {
        for (Colour& pixel : raster.row(y))
            pixel = table[*source++ & mask];
    }
    return raster;
}

} // namespace

Raster decodeGif(std::span<const std::uint8_t> file)
{
    const GifFile gif = parseGif(file);
    if (!gif.firstImage)
        return Raster();
    const GifImage& image = *gif.firstImage;
    const GifColourTable& table = image.localTable.empty() ? gif.globalTable : image.localTable;
    if (table.empty())
        throw Error(messages::wrongNumberOfColors);

    const int width = image.width != 0 ? image.width : gif.screenWidth;
    const int height = image.height != 0 ? image.height : gif.screenHeight;
    if (width == 0 || height == 0)
        return Raster();
    checkPictureSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));

    try {
        // Pixels the data never reaches keep index 0.
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        decodeGifLzw(image.data, image.minimumCodeSize, indices);
        return paint(indices, width, height, image.interlaced, table);
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
}

} // namespace corvalen
