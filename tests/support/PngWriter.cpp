/*
 * Writes test PNGs through libpng into memory. writePng creates the write and info structures, and
 * writeWith sends the chunks through a callback that appends to a byte vector. The structures are
 * destroyed whether writing succeeds or throws. noisyPng and pngOfRaster fill a PngPicture, and
 * pngRowBytes gives the row size used both to fill the rows and to point libpng at each one.
 */
#include "PngWriter.h"

#include <png.h>

#include <random>
#include <stdexcept>

namespace corvalen::test {

namespace {

extern "C" void appendToBytes(png_structp png, png_bytep data, std::size_t count)
{
    // The io pointer set by png_set_write_fn in writeWith is the output vector.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// The output is memory, so there is nothing to flush.
extern "C" void flushNothing(png_structp) {}

enum class Part { headerOnly, whole };

void writeWith(png_structp png, png_infop info, const PngPicture& picture, Part part, Bytes& out)
{
    // libpng reports errors by jumping back here; the jump is turned into an exception, which
    // writePng catches so it can free the structures.
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("libpng cannot write the test PNG");
    png_set_write_fn(png, &out, appendToBytes, flushNothing);
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);  // headers of huge pictures too
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 picture.bitDepth, picture.colourType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& entry : picture.palette)
        palette.push_back(png_color{entry[0], entry[1], entry[2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // Palette alpha goes into tRNS for a palette picture; a transparentGrey of 0 or more writes a
    // grey key into tRNS instead.
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()), nullptr);
    if (picture.transparentGrey >= 0) {
        png_color_16 grey{};
        grey.gray = static_cast<png_uint_16>(picture.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    if (picture.gamma > 0)
        png_set_gAMA(png, info, picture.gamma);
    png_write_info(png, info);
    // After png_write_info the signature and all chunks before the image data have been written;
    // the length field 00 01 00 00 claims 65536 bytes of data, none of which follow.
    if (part == Part::headerOnly) {
        // A reader stops at the first image-data chunk's header.
        const Bytes imageDataStart = {0, 1, 0, 0, 'I', 'D', 'A', 'T'};
        out.insert(out.end(), imageDataStart.begin(), imageDataStart.end());
        return;
    }
    // Rows lie pngRowBytes apart in picture.rows, which must hold height of them; libpng only
    // reads through these pointers, hence the const_cast.
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height; ++y)
        rows.push_back(const_cast<png_bytep>(picture.rows.data() + static_cast<std::size_t>(y) * pngRowBytes(picture)));
    png_write_image(png, rows.data());  // every pass of an interlaced picture
    png_write_end(png, nullptr);
}

Bytes writePng(const PngPicture& picture, Part part)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // If png cannot be created, info stays null and the throw below reports it.
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    Bytes out;
    try {
        if (info == nullptr)
            throw std::runtime_error("libpng cannot start writing");
        writeWith(png, info, picture, part, out);
    } catch (...) {
        // The structures are freed on both paths: here before rethrowing, and below before
        // returning.
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

int pngChannels(int colourType)
{
    // Any other colour type, palette and grey among them, takes one channel.
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

std::size_t pngRowBytes(const PngPicture& picture)
{
    // Rounded up to whole bytes: 3 pixels of 2-bit grey take (3*1*2+7)/8 = 1 byte, and 3 RGB
    // pixels at 16 bits take (3*3*16+7)/8 = 18.
    return (static_cast<std::size_t>(picture.width) * pngChannels(picture.colourType) * picture.bitDepth + 7) / 8;
}

PngPicture noisyPng(int width, int height, int colourType, int bitDepth, bool interlaced, bool paletteAlpha)
{
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = colourType;
    picture.bitDepth = bitDepth;
    picture.interlaced = interlaced;
    // A fixed seed, so every run gives the same bytes.
    std::mt19937 random(20261213);
    picture.rows.resize(pngRowBytes(picture) * static_cast<std::size_t>(height));
    // Any random byte is valid even for a palette picture, because the palette has 2^depth entries
    // and so every packed index is in range.
    for (std::uint8_t& byte : picture.rows)
        byte = static_cast<std::uint8_t>(random());
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        picture.palette.resize(std::size_t{1} << bitDepth);
        for (auto& entry : picture.palette)
            entry = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                     static_cast<std::uint8_t>(random())};
        // One alpha value per palette entry, drawn after the rows and the palette, so asking for
        // alpha leaves those unchanged.
        if (paletteAlpha)
            for (std::size_t i = 0; i < picture.palette.size(); ++i)
                picture.paletteAlpha.push_back(static_cast<std::uint8_t>(random()));
    }
    return picture;
}

Bytes writePng(const PngPicture& picture) { return writePng(picture, Part::whole); }

Bytes writePngHeader(const PngPicture& picture) { return writePng(picture, Part::headerOnly); }

Bytes pngOfRaster(const Raster& raster)
{
    PngPicture png;
    png.width = raster.width();
    png.height = raster.height();
    // Colour type 6 is RGBA at the default 8 bits. Each pixel gives red, green and blue from its
    // low bytes, and its alpha records only whether it is transparent.
    png.colourType = 6;
    for (int y = 0; y < raster.height(); ++y)
        for (const Colour pixel : raster.row(y))
            png.rows.insert(png.rows.end(), {static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 8),
                                             static_cast<std::uint8_t>(pixel >> 16),
                                             static_cast<std::uint8_t>(isTransparent(pixel) ? 0 : 255)});
    return writePng(png);
}

} // namespace corvalen::test
