/*
 * Keeps one table row per picture kind, holding its name, extensions, leading signature bytes, and
 * decode and sample functions, and answers lookups by kind, by extension and by signature from it.
 * Each row must sit at its kind's index, which is checked at compile time, so pictureFormat
 * indexes the array directly. Lookups by extension and by signature scan the rows in order and
 * return the first match.
 */
#include "input/PictureFormats.h"

#include <algorithm>
#include <array>

#include "input/BitmapDecoder.h"
#include "input/GifDecoder.h"
#include "input/IconDecoder.h"
#include "input/JpegDecoder.h"
#include "input/PngImage.h"

namespace corvalen {

namespace {

constexpr std::array<std::string_view, 1> bitmapExtensions = {".bmp"};
constexpr std::array<std::string_view, 1> iconExtensions = {".ico"};
constexpr std::array<std::string_view, 3> jpegExtensions = {".jpg", ".jpeg", ".jpe"};
constexpr std::array<std::string_view, 1> gifExtensions = {".gif"};
constexpr std::array<std::string_view, 1> pngExtensions = {".png"};

constexpr std::array<std::uint8_t, 2> bitmapSignature = {'B', 'M'};
constexpr std::array<std::uint8_t, 4> iconSignature = {0x00, 0x00, 0x01, 0x00};
constexpr std::array<std::uint8_t, 3> jpegSignature = {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 3> gifSignature = {'G', 'I', 'F'};

// The PNG signature comes from PngImage.h. Only the JPEG and PNG rows carry a sample function, so
// a preview of any other kind decodes it whole.
constexpr std::array<PictureFormat, 5> formats = {{
    {PictureKind::bitmap, "Windows bitmaps", bitmapExtensions, bitmapSignature, decodeBitmap, nullptr},
    {PictureKind::icon, "icons", iconExtensions, iconSignature, decodeIcon, nullptr},
    {PictureKind::jpeg, "JPEG", jpegExtensions, jpegSignature, decodeJpeg, sampleJpeg},
    {PictureKind::gif, "GIF", gifExtensions, gifSignature, decodeGif, nullptr},
    {PictureKind::png, "PNG", pngExtensions, pngSignature, decodePng, samplePngToFit},
}};

// Each row sits at its kind's place, so that a kind finds its row directly.
constexpr bool rowsInKindOrder()
{
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (static_cast<std::size_t>(formats[i].kind) != i)
            return false;
    // none must equal the row count, which makes it the only kind past the table's end.
    return static_cast<std::size_t>(PictureKind::none) == formats.size();
}
static_assert(rowsInKindOrder());

bool startsWith(PictureBytes bytes, std::span<const std::uint8_t> start)
{
    // An empty signature never matches, so a kind known by its name only is never chosen from
    // bytes.
    return !start.empty() && bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

} // namespace

std::span<const PictureFormat> pictureFormats()
{
    return formats;
}

const PictureFormat& pictureFormat(PictureKind kind)
{
    return formats.at(static_cast<std::size_t>(kind));  // none is past the end: std::out_of_range
}

PictureKind pictureKindFor(std::string_view extension)
{
    for (const PictureFormat& format : formats)
        if (std::find(format.extensions.begin(), format.extensions.end(), extension) != format.extensions.end())
            return format.kind;
    return PictureKind::none;
}

PictureKind pictureKindOf(PictureBytes bytes)
{
    // The first row whose signature matches wins, so a signature that begins another one must come
    // after it in the table.
    for (const PictureFormat& format : formats)
        if (startsWith(bytes, format.signature))
            return format.kind;
    return PictureKind::none;
}

Raster decodePicture(PictureKind kind, PictureBytes file, const DecodeOptions& options)
{
    Raster raster;
    // Passing no RowsDecoded means no progress calls. For none, pictureFormat throws before any
    // decoding starts.
    pictureFormat(kind).decode(file, raster, options, nullptr);
    return raster;
}

} // namespace corvalen
