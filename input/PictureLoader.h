#pragma once

#include <string>
#include <string_view>

#include "Raster.h"
#include "RowsDecoded.h"

namespace corvalen {

// Fills the raster from the picture file, choosing the decoder by the
// lower-cased extension alone. Returns false, loading nothing, for an
// extension that is not a picture kind. Throws Error with the system's message.
bool loadPicture(Raster& raster, const std::string& path, std::string_view extension);
// The same, telling `told` of the raster and its rows as they are decoded.
bool loadPictureTelling(Raster& raster, const std::string& path, std::string_view extension, RowsDecoded& told);

} // namespace corvalen
