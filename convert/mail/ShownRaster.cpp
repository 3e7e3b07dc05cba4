#include "convert/mail/ShownRaster.h"

#include <cstdint>
#include <vector>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include "engine/TableOptions.h"
#include "fit/Downscale.h"

namespace corvalen::convert {

namespace {

// Red, green, blue and alpha bytes of every pixel, for the resampler.
std::vector<std::uint8_t> channelsOf(const Raster& picture)
{
    std::vector<std::uint8_t> channels;
    channels.reserve(static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()) * 4);
    for (int y = 0; y < picture.height(); ++y)
        for (const Colour colour : picture.row(y)) {
            channels.push_back(static_cast<std::uint8_t>(colour));
            channels.push_back(static_cast<std::uint8_t>(colour >> 8));
            channels.push_back(static_cast<std::uint8_t>(colour >> 16));
            channels.push_back(isTransparent(colour) ? 0 : 255);
        }
    return channels;
}

Raster resampled(const Raster& picture, int width, int height)
{
    const std::vector<std::uint8_t> in = channelsOf(picture);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbir_resize_uint8_srgb(in.data(), picture.width(), picture.height(), 0, out.data(), width, height, 0, 4, 3, 0);
    Raster shown(width, height);
    const std::uint8_t* pixel = out.data();
    for (int y = 0; y < height; ++y)
        for (Colour& colour : shown.row(y)) {
            colour = rgb(pixel[0], pixel[1], pixel[2]);
            if (pixel[3] < 128) {
                colour = transparentOver(colour);
                shown.noteTransparency();
            }
            pixel += 4;
        }
    return shown;
}

// The whole scale both sides are of the picture's, if there is one.
int wholeScale(const Raster& picture, const ShownSize& shown)
{
    if (shown.width % picture.width() != 0 || shown.height % picture.height() != 0)
        return 0;
    const int scale = shown.width / picture.width();
    return scale == shown.height / picture.height() && scale <= maxTableScale ? scale : 0;
}

} // namespace

ShownRaster atShownSize(Raster picture, const ShownSize& shown)
{
    if (shown.width == picture.width() && shown.height == picture.height())
        return {std::move(picture), 1};
    if (shown.width <= picture.width() && shown.height <= picture.height())
        return {downscale(picture, shown.width, shown.height), 1};
    if (const int scale = wholeScale(picture, shown))
        return {std::move(picture), scale};
    return {resampled(picture, shown.width, shown.height), 1};
}

} // namespace corvalen::convert
