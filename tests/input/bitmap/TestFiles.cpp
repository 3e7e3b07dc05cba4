#include "TestFiles.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace corvalen::test {

std::string corpusPath(const std::string& relative) { return std::string(CORVALEN_TEST_CORPUS_DIR) + "/" + relative; }

std::vector<std::uint8_t> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Raster readPpm(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = readWholeFile(path);
    std::istringstream head(std::string(bytes.begin(), bytes.end()));
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    head >> magic >> width >> height >> maximum;
    if (magic != "P6" || maximum != 255)
        throw std::runtime_error("not an 8-bit P6 file: " + path);
    const auto start = static_cast<std::size_t>(head.tellg()) + 1;  // one whitespace byte after the maximum
    if (bytes.size() < start + static_cast<std::size_t>(width) * height * 3)
        throw std::runtime_error("short PPM: " + path);
    Raster raster(width, height);
    const std::uint8_t* pixel = bytes.data() + start;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += 3)
            raster.setPixel(x, y, rgb(pixel[0], pixel[1], pixel[2]));
    return raster;
}

RgbaImage readPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        throw std::runtime_error("cannot read PNG " + path);
    image.format = PNG_FORMAT_RGBA;
    RgbaImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) == 0)
        throw std::runtime_error("cannot decode PNG " + path);
    return result;
}

} // namespace corvalen::test
