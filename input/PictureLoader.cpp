/*
 * Chooses a picture's decoder by its extension, reads the file whole, and decodes it through that
 * kind's row of the format table.
 */
#include "input/PictureLoader.h"

#include "input/FileBytes.h"

namespace corvalen {

bool loadPicture(Raster& raster, const std::string& path, std::string_view extension, const DecodeOptions& options,
                 RowsDecoded* told)
{
    const PictureKind kind = pictureKindFor(extension);
    if (kind == PictureKind::none)
        return false;
    // The file is read only after the extension has named a known kind, so an unknown extension
    // costs no read.
    decodePictureBytes(raster, readPictureFile(path), kind, options, told);
    return true;
}

void decodePictureBytes(Raster& raster, std::span<const std::uint8_t> bytes, PictureKind kind,
                        const DecodeOptions& options, RowsDecoded* told)
{
    pictureFormat(kind).decode(bytes, raster, options, told);
}

} // namespace corvalen
