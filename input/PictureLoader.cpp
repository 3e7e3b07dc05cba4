#include "PictureLoader.h"

#include "BitmapDecoder.h"
#include "FileBytes.h"
#include "GifDecoder.h"
#include "IconDecoder.h"
#include "JpegDecoder.h"
#include "PictureExtension.h"
#include "PngImage.h"

namespace corvalen {

bool loadPicture(Raster& raster, const std::string& path, std::string_view extension)
{
    return loadPictureWith(raster, path, extension, DecodeOptions{});
}

bool loadPictureWith(Raster& raster, const std::string& path, std::string_view extension, const DecodeOptions& options)
{
    const PictureKind kind = pictureKindFor(extension);
    if (kind == PictureKind::none)
        return false;
    const std::vector<std::uint8_t> bytes = readPictureFile(path);
    switch (kind) {
    case PictureKind::bitmap:
        raster = decodeBitmap(bytes);
        break;
    case PictureKind::icon:
        raster = decodeIconWith(bytes, options);
        break;
    case PictureKind::jpeg:
        raster = decodeJpeg(bytes);
        break;
    case PictureKind::gif:
        raster = decodeGifWith(bytes, options);
        break;
    case PictureKind::png:
        raster = decodePngWith(bytes, options);
        break;
    case PictureKind::none:
        break;
    }
    return true;
}

} // namespace corvalen
