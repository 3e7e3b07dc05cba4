#include "input/PngImage.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <new>
#include <optional>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/Compositing.h"
#include "input/PixelLimit.h"

namespace corvalen {

namespace {

constexpr std::size_t rgbaBytes = 4;

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    bool ranOut;  // a read wanted bytes past the end: the file is cut short
};

extern "C" void readFromMemory(png_structp png, png_bytep out, std::size_t count)
{
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (count > input->size - input->position) {
        input->ranOut = true;
        png_error(png, "read past the end");
    }
    std::memcpy(out, input->data + input->position, count);
    input->position += count;
}

extern "C" void failQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void warnQuietly(png_structp, png_const_charp) {}

// libpng's own rows while it decodes: the row being read and the one before
// it, at most 8 bytes a pixel (16-bit RGBA), each.
std::uint64_t libraryRowBytes(std::uint64_t width) { return 2 * width * 8; }

// libpng leaves a failing call by longjmp to the setjmp of the call that
// started it: each such call sits alone in a function of its own, with no
// object in its frame that a jump could skip.
class PngSession {
public:
    explicit PngSession(std::span<const std::uint8_t> bytes) : input_{bytes.data(), bytes.size(), 0, false}
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failQuietly, warnQuietly);
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            png_destroy_read_struct(&png_, nullptr, nullptr);
            throw Error(messages::outOfMemory);
        }
        png_set_read_fn(png_, &input_, readFromMemory);
        // The pixel limit decides which sizes are too large, as for every kind.
        png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        // Of the ancillary chunks only tRNS matters: the rest are skipped
        // unread, so none can have libpng allocate the length it claims.
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    }
    ~PngSession() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngSession(const PngSession&) = delete;
    PngSession& operator=(const PngSession&) = delete;

    // Reads the chunks before the image data; the size must pass the pixel limit.
    void readHeader(std::uint64_t maxPixels = maxPicturePixels)
    {
        if (!readInfo())
            throw Error(messages::pngNotValid);
        checkPictureSize(width(), height(), maxPixels);
    }

    // Asks for 8-bit RGBA rows, every pass combined, once the memory is there
    // for libpng's rows and what the caller needs besides (alsoNeeded bytes).
    void startRows(std::uint64_t alsoNeeded)
    {
        checkMemoryFor(alsoNeeded + libraryRowBytes(width()));
        if (!startRowsGuarded())
            throw Error(messages::pngNotValid);
        if (png_get_rowbytes(png_, info_) != width() * rgbaBytes)
            throw Error(messages::pngNotValid);
    }
    std::size_t width() const { return png_get_image_width(png_, info_); }
    std::size_t height() const { return png_get_image_height(png_, info_); }
    int passes() const { return passes_; }

    // The next row of the current pass, combined into what `row` holds. False
    // when the file ends first; data libpng refuses fails with the message.
    bool readRow(std::uint8_t* row)
    {
        if (readRowGuarded(row))
            return true;
        if (input_.ranOut)
            return false;
        throw Error(messages::pngNotValid);
    }

private:
    bool readInfo()
    {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_read_info(png_, info_);
        return true;
    }

    bool startRowsGuarded()
    {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_set_expand(png_);
        png_set_scale_16(png_);
        png_set_gray_to_rgb(png_);
        png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);
        passes_ = png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        return true;
    }

    bool readRowGuarded(std::uint8_t* row)
    {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_read_row(png_, row, nullptr);
        return true;
    }

    MemoryInput input_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int passes_ = 1;
};

// Source row of each kept row, and source column of each kept column.
std::vector<std::size_t> nearestSources(std::size_t count, std::size_t sourceCount)
{
    std::vector<std::size_t> sources(count);
    for (std::size_t i = 0; i < count; ++i)
        sources[i] = i * sourceCount / count;
    return sources;
}

void keepColumns(const std::uint8_t* row, const std::vector<std::size_t>& columns, std::uint8_t* out)
{
    for (std::size_t column : columns) {
        std::memcpy(out, row + column * rgbaBytes, rgbaBytes);
        out += rgbaBytes;
    }
}

// stopAsked, asked between rows, ends the sampling with an empty picture.
RgbaPicture sample(PngSession& png, std::size_t columns, std::size_t rows, const StopAsked& stopAsked = {})
{
    const std::vector<std::size_t> sourceRows = nearestSources(rows, png.height());
    const std::vector<std::size_t> sourceColumns = nearestSources(columns, png.width());
    RgbaPicture picture{static_cast<int>(columns), static_cast<int>(rows), {}};
    picture.pixels.resize(columns * rows * rgbaBytes);
    // An interlaced picture fills its rows over several passes, so the source
    // rows kept stay whole until the last pass; others pass through one buffer.
    std::map<std::size_t, std::vector<std::uint8_t>> kept;
    for (std::size_t source : sourceRows)
        kept.try_emplace(source, png.width() * rgbaBytes);
    std::vector<std::uint8_t> scratch(png.width() * rgbaBytes);
    for (int pass = 0; pass < png.passes(); ++pass)
        for (std::size_t y = 0; y < png.height(); ++y) {
            if (stopAsked && y % 64 == 0 && stopAsked())
                return RgbaPicture{};
            const auto row = kept.find(y);
            if (!png.readRow(row == kept.end() ? scratch.data() : row->second.data()))
                throw Error(messages::pngNotValid);
        }
    for (std::size_t y = 0; y < rows; ++y)
        keepColumns(kept.at(sourceRows[y]).data(), sourceColumns, &picture.pixels[y * columns * rgbaBytes]);
    return picture;
}

// The Adam7 pass (0 to 6) that carries the pixel.
int interlacePass(int x, int y)
{
    if (y % 2 == 1)
        return 6;
    if (x % 2 == 1)
        return 5;
    if (y % 4 == 2)
        return 4;
    if (x % 4 == 2)
        return 3;
    if (y % 8 == 4)
        return 2;
    return x % 8 == 4 ? 1 : 0;
}

// Where a file cut short ended: the pass and the row of it never read.
struct CutPoint {
    int pass = 0;
    int row = 0;
    bool reached(int x, int y, bool interlaced) const
    {
        const int pixelPass = interlaced ? interlacePass(x, y) : 0;
        return pixelPass < pass || (pixelPass == pass && y < row);
    }
};

// Pixels a cut file never reaches are opaque white in every layout; the rows
// that came whole are counted.
int whitenUnreached(Raster& raster, const CutPoint& cut, bool interlaced)
{
    int wholeRows = 0;
    for (int y = 0; y < raster.height(); ++y) {
        bool whole = true;
        const std::span<Colour> row = raster.row(y);
        for (int x = 0; x < raster.width(); ++x)
            if (!cut.reached(x, y, interlaced)) {
                row[static_cast<std::size_t>(x)] = rgb(255, 255, 255);
                whole = false;
            }
        wholeRows += whole ? 1 : 0;
    }
    return wholeRows;
}

// Rows read before the cut stay; every other pixel of a file cut short is
// opaque white, in every layout.
void finishCut(Raster& raster, const CutPoint& cut, bool interlaced, RowsDecoded* told)
{
    const int wholeRows = whitenUnreached(raster, cut, interlaced);
    if (told)
        told->cutShort(wholeRows);
}

void compositeRows(Raster& raster, int from, int to, const DecodeOptions& options)
{
    for (int y = from; y < to; ++y)
        for (Colour& pixel : raster.row(y))
            pixel = compositeRgba(reinterpret_cast<const std::uint8_t*>(&pixel), options);
}

// A file stored top-down: each row is composited and told as it is read,
// from the row given on (the rows above it are in the raster already).
std::optional<CutPoint> paintRows(PngSession& png, Raster& raster, const DecodeOptions& options, RowsDecoded* told,
                                  int fromRow)
{
    for (int y = fromRow; y < raster.height(); ++y) {
        if (!png.readRow(reinterpret_cast<std::uint8_t*>(raster.row(y).data()))) {
            compositeRows(raster, y, raster.height(), options);
            return CutPoint{0, y};
        }
        compositeRows(raster, y, y + 1, options);
        if (told)
            told->decoded(y + 1);
    }
    return std::nullopt;
}

// The first row, read already, into the raster; the row to go on from.
int startWith(Raster& raster, const std::vector<std::uint8_t>& firstRow, const DecodeOptions& options,
              RowsDecoded* told)
{
    if (raster.height() == 0)
        return 0;
    std::memcpy(raster.row(0).data(), firstRow.data(), firstRow.size());
    compositeRows(raster, 0, 1, options);
    if (told)
        told->decoded(1);
    return 1;
}

// An interlaced file combines its passes in the raster; rows are composited
// once the last pass is read.
std::optional<CutPoint> paintPasses(PngSession& png, Raster& raster, const DecodeOptions& options)
{
    std::optional<CutPoint> cut;
    for (int pass = 0; pass < png.passes() && !cut; ++pass)
        for (int y = 0; y < raster.height() && !cut; ++y)
            if (!png.readRow(reinterpret_cast<std::uint8_t*>(raster.row(y).data())))
                cut = CutPoint{pass, y};
    compositeRows(raster, 0, raster.height(), options);
    return cut;
}

// The raster's own memory takes libpng's RGBA rows, four bytes a pixel like
// a colour, and each is composited in place once it is final. A picture
// costs its raster and libpng's two rows, interlaced or not; an interlaced
// one costs seven row calls a row instead of one.
void paint(PngSession& png, Raster& raster, const DecodeOptions& options, RowsDecoded* told)
{
    const bool interlaced = png.passes() > 1;
    // A top-down file's first row is read before the raster is made: a file
    // whose data is not valid from its start (a few bytes whose header
    // claims a huge picture) is refused without the raster's memory.
    std::vector<std::uint8_t> firstRow;
    bool firstRowWhole = false;
    if (!interlaced && png.height() > 0) {
        firstRow.resize(png.width() * sizeof(Colour));
        firstRowWhole = png.readRow(firstRow.data());
    }
    raster = allocateRaster(png.width(), png.height(), 0, options.maxPixels);
    if (!options.background)
        raster.noteTransparency();
    if (!interlaced && told)
        told->sized(raster);
    std::optional<CutPoint> cut;
    if (interlaced) {
        cut = paintPasses(png, raster, options);
    } else if (raster.height() > 0 && !firstRowWhole) {
        compositeRows(raster, 0, raster.height(), options);
        cut = CutPoint{0, 0};
    } else {
        cut = paintRows(png, raster, options, told, startWith(raster, firstRow, options, told));
    }
    if (cut)
        finishCut(raster, *cut, interlaced, told);
    if (interlaced)
        tellWhole(told, raster);
    else if (cut && told)
        told->decoded(raster.height());  // the rows past the cut are final too: white
}

// A sample shows the picture on a page: what is transparent shows white.
Raster rasterOf(const RgbaPicture& picture)
{
    const DecodeOptions onWhite{rgb(255, 255, 255)};
    Raster raster(picture.width, picture.height);
    const std::uint8_t* rgba = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y)
        for (Colour& pixel : raster.row(y)) {
            pixel = compositeRgba(rgba, onWhite);
            rgba += 4;
        }
    return raster;
}

} // namespace

bool hasPngSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= pngSignature.size() && std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin());
}

RgbaPicture samplePng(std::span<const std::uint8_t> bytes, int columns, int rows, std::uint64_t maxPixels)
{
    try {
        PngSession png(bytes);
        png.readHeader(maxPixels);
        png.startRows(0);  // what sampling keeps is rows, never the area
        return sample(png, static_cast<std::size_t>(columns), static_cast<std::size_t>(rows));
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
}

PictureSample samplePngToFit(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight,
                             const StopAsked& stopAsked)
{
    try {
        PngSession png(bytes);
        png.readHeader();
        PictureSample picture;
        picture.width = static_cast<int>(png.width());
        picture.height = static_cast<int>(png.height());
        const SampleSize size = fitWithin(picture.width, picture.height, maxWidth, maxHeight);
        png.startRows(0);
        picture.pixels = rasterOf(
            sample(png, static_cast<std::size_t>(size.width), static_cast<std::size_t>(size.height), stopAsked));
        return picture;
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
}

void decodePng(std::span<const std::uint8_t> file, Raster& raster, const DecodeOptions& options, RowsDecoded* told)
{
    try {
        PngSession png(file);
        png.readHeader(options.maxPixels);
        png.startRows(rasterBytes(png.width(), png.height()));
        paint(png, raster, options, told);
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
}

} // namespace corvalen
