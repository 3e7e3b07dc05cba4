/*
 * Produces preview-sized pictures. fitWithin computes the bounded size, sampleRaster reduces a
 * raster by nearest neighbour, and samplePicture reads a file through its kind's sample function
 * when it has one, or else decodes it whole. In both cases the pixels then pass through
 * sampleRaster so that they fit the bound.
 */
#include "input/PictureSample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "input/FileBytes.h"
#include "input/PictureFormats.h"

namespace corvalen {

SampleSize fitWithin(int width, int height, int maxWidth, int maxHeight)
{
    if (width <= maxWidth && height <= maxHeight)
        return {width, height};
    // The side that shrinks most decides; the other follows, rounded.
    const std::int64_t w = width, h = height;
    // Compares width/maxWidth with height/maxHeight without dividing. For example, 4000 x 3000
    // fitted into 400 x 400: 4000*400 >= 3000*400, so the width becomes 400 and the height becomes
    // (1200000 + 2000) / 4000 = 300.
    if (w * maxHeight >= h * maxWidth)
        return {maxWidth, static_cast<int>(std::max<std::int64_t>(1, (h * maxWidth + w / 2) / w))};
    return {static_cast<int>(std::max<std::int64_t>(1, (w * maxHeight + h / 2) / h)), maxHeight};
}

Raster sampleRaster(Raster raster, int maxWidth, int maxHeight)
{
    const SampleSize size = fitWithin(raster.width(), raster.height(), maxWidth, maxHeight);
    if (size.width == raster.width() && size.height == raster.height())
        return raster;
    std::vector<int> columns(static_cast<std::size_t>(size.width));
    for (int x = 0; x < size.width; ++x)
        columns[static_cast<std::size_t>(x)] = static_cast<int>(std::int64_t{x} * raster.width() / size.width);
    Raster sample(size.width, size.height);
    for (int y = 0; y < size.height; ++y) {
        const auto source = raster.row(static_cast<int>(std::int64_t{y} * raster.height() / size.height));
        auto target = sample.row(y);
        for (int x = 0; x < size.width; ++x)
            target[static_cast<std::size_t>(x)] =
                source[static_cast<std::size_t>(columns[static_cast<std::size_t>(x)])];
    }
    return sample;
}

std::optional<PictureSample> samplePicture(const std::string& path, std::string_view extension, int maxWidth,
                                           int maxHeight, const StopAsked& stopAsked)
{
    const PictureKind kind = pictureKindFor(extension);
    if (kind == PictureKind::none)
        return std::nullopt;
    const PictureFormat& format = pictureFormat(kind);
    const std::vector<std::uint8_t> bytes = readPictureFile(path);
    PictureSample sample;
    if (format.sample) {
        sample = format.sample(bytes, maxWidth, maxHeight, stopAsked);
    } else {
        // A kind without a sampler is decoded whole with default options, and its own size is
        // taken from that full raster.
        format.decode(bytes, sample.pixels, DecodeOptions{}, nullptr);
        sample.width = sample.pixels.width();
        sample.height = sample.pixels.height();
    }
    // Empty pixels, which a sampler gives once it is stopped, and a stop asked after the read both
    // yield no sample.
    if (sample.pixels.empty() || (stopAsked && stopAsked()))
        return std::nullopt;
    // Still needed after a sampler, whose pixels may exceed the bound, and after a whole decode,
    // which is at full size.
    sample.pixels = sampleRaster(std::move(sample.pixels), maxWidth, maxHeight);
    return sample;
}

} // namespace corvalen
