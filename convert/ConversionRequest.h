#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/TableOptions.h"
#include "input/PixelLimit.h"
#include "picture/Colour.h"
#include "picture/Raster.h"

namespace corvalen::convert {

// A picture file, decoded by the kind its lower-cased extension names.
struct PictureFile {
    std::string path;
};

// A picture file's bytes held in memory, of the kind its first bytes tell,
// or, given the lower-cased extension of its name, of the kind that names.
struct PictureInMemory {
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> extension;
};

// A picture decoded already; the caller keeps it for the conversion's length.
struct FinishedRaster {
    const Raster* raster = nullptr;
};

using PictureInput = std::variant<PictureFile, PictureInMemory, FinishedRaster>;

// The email layout's budget when none is given: under the 102 KB at which
// Gmail clips a message, with room for quoted-printable (11-20 %) and the
// rest of the mail.
inline constexpr std::uint64_t emailDefaultMaxBytes = 80000;

// One picture to convert, and how.
struct ConversionRequest {
    PictureInput picture;
    TableOptions table;
    // Transparency flattened onto this colour while decoding (see DecodeOptions).
    std::optional<Colour> background{};
    // The most bytes the table may take; 0: no budget.
    std::uint64_t maxBytes = 0;
    // Count the figures a report tells (colours, cells): they cost a pass.
    bool report = false;
    // The largest picture, in pixels, the decoders accept; at most, and by
    // default, the built-in limit.
    std::uint64_t maxPixels = maxPicturePixels;
};

} // namespace corvalen::convert
