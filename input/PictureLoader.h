#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "input/DecodeOptions.h"
#include "input/PictureFormats.h"
#include "input/RowsDecoded.h"
#include "picture/Raster.h"

namespace corvalen {

// Fills the raster from the picture file, choosing the decoder by the
// lower-cased extension alone, transparency treated as the options say (see
// DecodeOptions), and `told`, when given, told of the raster and its rows as
// they are decoded. Returns false, loading nothing, for an extension that is
// not a picture kind. Throws Error with the system's message.
bool loadPicture(Raster& raster, const std::string& path, std::string_view extension,
                 const DecodeOptions& options = {}, RowsDecoded* told = nullptr);

// A picture file's bytes held in memory decoded as the kind given (not
// none) by the kind's row of the format table, as loadPicture decodes the
// file.
void decodePictureBytes(Raster& raster, std::span<const std::uint8_t> bytes, PictureKind kind,
                        const DecodeOptions& options, RowsDecoded* told = nullptr);

} // namespace corvalen
