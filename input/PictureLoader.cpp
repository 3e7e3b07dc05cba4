#include "input/PictureLoader.h"

#include <optional>

#include "input/BitmapDecoder.h"
#include "input/FileBytes.h"
#include "input/GifDecoder.h"
#include "input/IconDecoder.h"
#include "input/JpegDecoder.h"
#include "input/PictureExtension.h"
#include "input/PngImage.h"

namespace corvalen {

bool loadPicture(Raster& raster, const std::string& path, std::string_view extension)
{
    return loadPictureWith(raster, path, extension, DecodeOptions{});
}

bool loadPictureWith(Raster& raster, const std::string& path, std::string_view extension, const DecodeOptions& options,
                     RowsDecoded* told)
{
    const PictureKind kind = pictureKindFor(extension);
    if (kind == PictureKind::none)
        return false;
    decodePictureBytes(raster, readPictureFile(path), kind, options, told);
    return true;
}

void decodePictureBytes(Raster& raster, std::span<const std::uint8_t> bytes, PictureKind kind,
                        const DecodeOptions& options, RowsDecoded* told)
{
    std::optional<int> wholeRowsOfCut;
    switch (kind) {
    case PictureKind::bitmap:
        raster = decodeBitmap(bytes);
        break;
    case PictureKind::icon:
        raster = decodeIconWith(bytes, options);
        break;
    case PictureKind::jpeg:
        decodeJpegInto(bytes, raster, told);
        return;
    case PictureKind::gif:
        raster = decodeGifWith(bytes, options);
        break;
    case PictureKind::png:
        raster = decodePngWith(bytes, options, &wholeRowsOfCut);
        break;
    case PictureKind::none:
        break;
    }
    // The other decoders tell the raster once it is whole.
    if (told) {
        if (wholeRowsOfCut)
            told->cutShort(*wholeRowsOfCut);
        told->sized(raster);
        told->decoded(raster.height());
    }
}

} // namespace corvalen
