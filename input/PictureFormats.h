#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "input/DecodeOptions.h"
#include "input/PictureSample.h"
#include "input/RowsDecoded.h"
#include "picture/Raster.h"

namespace corvalen {

enum class PictureKind { bitmap, icon, jpeg, gif, png, none };

using PictureBytes = std::span<const std::uint8_t>;

// Fills the raster from a whole picture file held in memory, transparency
// treated as the options say (see DecodeOptions), telling `told` (when given)
// of the raster and its rows as RowsDecoded says. Throws Error with the
// system's message.
using DecodePicture = void (*)(PictureBytes file, Raster& raster, const DecodeOptions& options, RowsDecoded* told);

// Reads the picture small for a preview, costing less than its full size:
// its own size, and pixels no smaller than its size fitted within the bound
// (sampleRaster brings them down to it). Empty pixels once stopAsked()
// (asked between rows) says so. Throws Error as DecodePicture does.
using SamplePicture = PictureSample (*)(PictureBytes file, int maxWidth, int maxHeight, const StopAsked& stopAsked);

// One kind of picture the program reads: everything that tells it apart
// and decodes it. Adding a kind is adding its name to PictureKind, its row in
// PictureFormats.cpp and its decoder.
struct PictureFormat {
    PictureKind kind;
    // As the converter's help lists it; the open dialog's filter for a kind
    // it has no words of its own for.
    std::string_view name;
    // Lower case, full stop included; the first is the one its files usually carry.
    std::span<const std::string_view> extensions;
    // The bytes every file of the kind begins with; empty for a kind known by its name only.
    std::span<const std::uint8_t> signature;
    DecodePicture decode;
    // None: the preview decodes the picture whole and samples it.
    SamplePicture sample;
};

// Every kind, in PictureKind's order, the order the converter lists them in.
std::span<const PictureFormat> pictureFormats();

// The kind's row. Throws std::out_of_range for none.
const PictureFormat& pictureFormat(PictureKind kind);

// The kind named by a lower-cased extension (see pictureExtension); none for
// any other.
PictureKind pictureKindFor(std::string_view lowerCaseExtension);

// The kind of picture the bytes begin like, for pictures that come without a
// file name; none for anything else. Only the start is looked at: the decoder
// still refuses what is not valid after it.
PictureKind pictureKindOf(PictureBytes bytes);

// The bytes decoded whole as the kind given (not none), telling nobody.
Raster decodePicture(PictureKind kind, PictureBytes file, const DecodeOptions& options = {});

} // namespace corvalen
