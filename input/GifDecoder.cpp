#include "input/GifDecoder.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/GifParser.h"
#include "input/Lzw.h"
#include "input/PixelLimit.h"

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

// Decodes row by row through one row of indices, straight into the raster:
// a picture costs its pixels and nothing per pixel besides.
void paint(const GifImage& image, int width, int height, const GifColourTable& table, Raster& raster,
           const DecodeOptions& options, RowsDecoded* told)
{
    raster = allocateRaster(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), 0,
                            options.maxPixels);
    if (std::any_of(table.begin(), table.end(), isTransparent))
        raster.noteTransparency();
    // Rows of an interlaced image are final only once the last pass is in.
    RowsDecoded* const toldEachRow = image.interlaced ? nullptr : told;
    if (toldEachRow)
        toldEachRow->sized(raster);
    const std::size_t mask = table.size() - 1;  // sizes are powers of two
    GifLzwDecoder decoder(image.data, image.minimumCodeSize);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width));
    for (int y : rowOrder(height, image.interlaced)) {
        // Pixels the data never reaches keep index 0.
        const std::size_t decoded = decoder.decode(indices);
        std::fill(indices.begin() + static_cast<std::ptrdiff_t>(decoded), indices.end(), std::uint8_t{0});
        const std::uint8_t* source = indices.data();
        for (Colour& pixel : raster.row(y))
            pixel = table[*source++ & mask];
        if (toldEachRow)
            toldEachRow->decoded(y + 1);
    }
    if (!toldEachRow)
        tellWhole(told, raster);
}

// False, the raster left empty, when the file holds no image with pixels.
bool decodeFirstImage(const GifFile& gif, Raster& raster, const DecodeOptions& options, RowsDecoded* told)
{
    if (!gif.firstImage)
        return false;
    const GifImage& image = *gif.firstImage;
    GifColourTable table = image.localTable.empty() ? gif.globalTable : image.localTable;
    if (table.empty())
        throw Error(messages::wrongNumberOfColors);
    // A transparent index past the table's end would take an entry that
    // other indices read as well: it is ignored.
    if (image.transparentIndex >= 0 && static_cast<std::size_t>(image.transparentIndex) < table.size()) {
        Colour& entry = table[static_cast<std::size_t>(image.transparentIndex)];
        entry = options.background ? *options.background : transparentOver(entry);
    }

    const int width = image.width != 0 ? image.width : gif.screenWidth;
    const int height = image.height != 0 ? image.height : gif.screenHeight;
    if (width == 0 || height == 0)
        return false;
    checkPictureSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), options.maxPixels);

    try {
        paint(image, width, height, table, raster, options, told);
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
    return true;
}

} // namespace

void decodeGif(std::span<const std::uint8_t> file, Raster& raster, const DecodeOptions& options, RowsDecoded* told)
{
    const GifFile gif = parseGif(file);
    raster = Raster();
    if (!decodeFirstImage(gif, raster, options, told))
        tellWhole(told, raster);
}

} // namespace corvalen
