/*
 * Decodes PNG files or memory through libpng's simplified API into RgbaImage. Both readers read
 * the header first and then share finishRead, which sets the output format and decodes the pixels.
 */
#include "PngReader.h"

#include <png.h>

#include <stdexcept>

namespace corvalen::test {

Colour RgbaImage::colourAt(int x, int y) const
{
    // Row-major offset at four bytes a pixel; x and y must lie inside the picture.
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return rgb(pixels[at], pixels[at + 1], pixels[at + 2]);
}

namespace {

RgbaImage finishRead(png_image& image, const std::string& name)
{
    // Format and flags are set before the buffer is sized, because PNG_IMAGE_SIZE depends on them.
    image.format = PNG_FORMAT_RGBA;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    RgbaImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed with no gap, top row first.
    if (png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) == 0)
        throw std::runtime_error("cannot decode PNG " + name + ": " + image.message);
    return result;
}

} // namespace

RgbaImage readPng(const std::string& path)
{
    // Zero-initialised, as the simplified API expects, with only the version set.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        throw std::runtime_error("cannot read PNG " + path + ": " + image.message);
    return finishRead(image, path);
}

RgbaImage readPng(std::span<const std::uint8_t> file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0)
        throw std::runtime_error(std::string("cannot read PNG from memory: ") + image.message);
    return finishRead(image, "from memory");
}

} // namespace corvalen::test
