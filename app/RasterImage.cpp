#include "app/RasterImage.h"

namespace corvalen::app {

QImage toImage(const Raster& raster)
{
    QImage image(raster.width(), raster.height(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < raster.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto row = raster.row(y);
        for (int x = 0; x < raster.width(); ++x) {
            const Colour colour = row[static_cast<std::size_t>(x)];
            line[x] = qRgb(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF);
        }
    }
    return image;
}

} // namespace corvalen::app
