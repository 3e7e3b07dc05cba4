/*
 * Reads reference pictures stored as binary PPM or PGM, and compares two rasters pixel by pixel to
 * produce readable test messages.
 */
#include "ReferencePictures.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace corvalen::test {

Raster readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // The header is read as whitespace-separated tokens, and then the single whitespace byte
    // before the samples is skipped.
    in.get();
    // A missing file or a malformed header fails the stream and ends here; only maxval 255 is
    // accepted, so each sample is one byte.
    if (!in || (magic != "P6" && magic != "P5") || maxValue != 255)
        throw std::runtime_error("not a binary PPM or PGM picture: " + path);
    const std::size_t channels = magic == "P6" ? 3 : 1;
    Raster raster(width, height);
    std::vector<char> row(static_cast<std::size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
        in.read(row.data(), static_cast<std::streamsize>(row.size()));
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(row.data()) + channels * static_cast<std::size_t>(x);
            // A grey sample is copied to all three channels, so a PGM value 128 becomes rgb(128,
            // 128, 128).
            raster.setPixel(x, y, channels == 3 ? rgb(p[0], p[1], p[2]) : rgb(p[0], p[0], p[0]));
        }
    }
    // A short read fails the stream, so this reports a file with fewer samples than width times
    // height needs.
    if (!in)
        throw std::runtime_error("short picture file: " + path);
    return raster;
}

std::string firstDifference(const Raster& actual, const Raster& expected)
{
    // Sizes are compared first, so the pixel reads below stay in bounds.
    if (actual.width() != expected.width() || actual.height() != expected.height())
        return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) + ", expected " +
               std::to_string(expected.width()) + "x" + std::to_string(expected.height());
    // Scans rows top first, each left to right, and reports only the first mismatch, with both
    // colours as decimal numbers.
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(actual.pixel(x, y)) + ", expected " + std::to_string(expected.pixel(x, y));
    return "";
}

} // namespace corvalen::test
