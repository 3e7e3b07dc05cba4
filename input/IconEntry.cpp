#include "input/IconEntry.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/ByteReader.h"
#include "input/Compositing.h"
#include "input/DibFormat.h"
#include "input/DibPixels.h"
#include "input/PixelLimit.h"
#include "input/PngImage.h"
#include "input/StandardIcon.h"

namespace corvalen {

namespace {

constexpr Colour white = rgb(255, 255, 255);

// PNG: signature (8), IHDR length and type (8), width and height (4 each, big-endian),
// bit depth, colour type.
constexpr std::uint64_t pngWidthOffset = 16;
constexpr std::uint64_t pngDepthOffset = 24;
constexpr std::uint64_t pngColourTypeOffset = 25;

std::uint32_t bigEndian32(const ByteReader& reader, std::uint64_t offset)
{
    return static_cast<std::uint32_t>(reader.u8(offset)) << 24 | static_cast<std::uint32_t>(reader.u8(offset + 1)) << 16
        | static_cast<std::uint32_t>(reader.u8(offset + 2)) << 8 | reader.u8(offset + 3);
}

unsigned pngChannels(unsigned colourType)
{
    switch (colourType) {
    case 2:
        return 3;  // RGB
    case 4:
        return 2;  // grey and alpha
    case 6:
        return 4;  // RGBA
    default:
        return 1;  // grey or palette
    }
}

IconEntryShape probePng(std::span<const std::uint8_t> data)
{
    const ByteReader reader(data);
    IconEntryShape shape;
    if (!reader.holds(0, pngColourTypeOffset + 1))
        return shape;
    shape.width = bigEndian32(reader, pngWidthOffset);
    shape.height = bigEndian32(reader, pngWidthOffset + 4);
    shape.bitCount = reader.u8(pngDepthOffset) * pngChannels(reader.u8(pngColourTypeOffset));
    shape.readable = true;
    return shape;
}

// An icon's bitmap header counts the colour rows and the AND mask rows together.
dib::Header colourPartOf(dib::Header header)
{
    header.height /= 2;
    return header;
}

// Where the AND mask is 1 the screen shows through, XORed with the colour:
// black leaves it as it is (transparent), any other colour inverts it, which
// a table can only draw over a known background.
Colour maskedPixel(Colour colour, const DecodeOptions& options)
{
    if (options.background)
        return (*options.background ^ colour) & opaqueBits;
    return colour == 0 ? transparentOver(white) : white ^ colour;
}

// Through the AND mask: mask 0 draws the colour, mask 1 what maskedPixel
// says. The classic layout draws the result as onto white: white XOR
// colour, which is white for black and the complement otherwise. Mask rows
// the entry lacks count as 0.
void drawThroughMask(Raster& picture, const dib::Header& header, std::span<const std::uint8_t> mask,
                     const DecodeOptions& options)
{
    if (!options.background)
        picture.noteTransparency();
    const ByteReader reader(mask);
    const std::uint64_t stride = (static_cast<std::uint64_t>(header.width) + 31) / 32 * 4;
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint64_t stored = header.topDown ? y : static_cast<std::uint64_t>(picture.height() - 1 - y);
        const std::span<Colour> row = picture.row(y);
        for (std::size_t x = 0; x < row.size(); ++x) {
            const bool maskBit = reader.u8(stored * stride + x / 8) >> (7 - x % 8) & 1;
            if (maskBit)
                row[x] = maskedPixel(row[x], options);
        }
    }
}

void blendByAlpha(Raster& picture, std::span<const std::uint8_t> alpha, const DecodeOptions& options)
{
    if (!options.background)
        picture.noteTransparency();
    std::size_t index = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (Colour& colour : picture.row(y))
            colour = composite(colour, alpha[index++], options);
}

Raster drawBitmapEntry(std::span<const std::uint8_t> data, const DecodeOptions& options)
{
    const ByteReader reader(data);
    const dib::Header header = colourPartOf(dib::readHeader(data));
    if (header.height == 0)
        throw Error(messages::outOfResources);
    const std::uint64_t entries = dib::colourTableEntries(header);
    const std::uint64_t tableBytes = entries * header.colourEntrySize();
    if (!reader.holds(header.tableStart(), tableBytes))
        throw Error(messages::outOfResources);
    std::vector<Colour> table;
    if (header.indexed())
        table = dib::readColourTable(header, reader.slice(header.tableStart(), tableBytes), entries);
    const std::uint64_t colourStart = header.tableStart() + tableBytes;
    const std::uint64_t colourBytes = header.runLength() ? header.imageSize : dib::uncompressedImageBytes(header);
    dib::Picture picture =
        dib::decodePixels(header, table, reader.slice(colourStart, colourBytes), true, options.maxPixels);
    const bool hasAlpha = std::any_of(picture.alpha.begin(), picture.alpha.end(), [](std::uint8_t a) { return a != 0; });
    if (hasAlpha) {
        blendByAlpha(picture.colours, picture.alpha, options);
    } else {
        // The mask follows the colour rows; rows it lacks count as 0. The sum cannot wrap:
        // the picture passed the pixel limit, so its colour bytes are far below 2^40.
        const std::uint64_t maskStart = colourStart + colourBytes;
        drawThroughMask(picture.colours, header, reader.slice(maskStart, UINT64_MAX), options);
    }
    return std::move(picture.colours);
}

// Sampled to the standard size while it is decoded: exactly what scaling the
// whole entry would give, at the cost of its rows rather than its area.
Raster drawPngEntry(std::span<const std::uint8_t> data, const DecodeOptions& options)
{
    const RgbaPicture png = samplePng(data, standardIconSize, standardIconSize, options.maxPixels);
    Raster picture = allocateRaster(static_cast<std::uint64_t>(png.width), static_cast<std::uint64_t>(png.height), 0,
                                    options.maxPixels);
    if (!options.background)
        picture.noteTransparency();
    const std::uint8_t* pixel = png.pixels.data();
    for (int y = 0; y < picture.height(); ++y)
        for (Colour& colour : picture.row(y)) {
            colour = compositeRgba(pixel, options);
            pixel += 4;
        }
    return picture;
}

} // namespace

IconEntryShape probeIconEntry(std::span<const std::uint8_t> data)
{
    if (hasPngSignature(data))
        return probePng(data);
    IconEntryShape shape;
    try {
        const dib::Header header = colourPartOf(dib::readHeader(data));
        // Both below 2^31: the header refuses other widths and halves the height.
        shape.width = static_cast<std::uint32_t>(header.width);
        shape.height = static_cast<std::uint32_t>(header.height);
        shape.bitCount = header.bitCount;
        shape.readable = true;
    } catch (const Error&) {
        // Not a bitmap we can draw: the directory's word has to do for choosing.
    }
    return shape;
}

Raster drawIconEntry(std::span<const std::uint8_t> data, const DecodeOptions& options)
{
    try {
        return hasPngSignature(data) ? drawPngEntry(data, options) : drawBitmapEntry(data, options);
    } catch (const Error& error) {
        // Whatever the entry's own fault, drawing the icon is what failed;
        // only a failed allocation keeps its own message.
        if (error.kind() == ErrorKind::outOfMemory)
            throw;
        throw Error(messages::outOfResources);
    }
}

} // namespace corvalen
