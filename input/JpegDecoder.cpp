#include "input/JpegDecoder.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

#include <jerror.h>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/JpegLibrary.h"
#include "input/PixelLimit.h"

namespace corvalen {

namespace {

constexpr int greyLevels = 236;

// A decompressor over the file's bytes, destroyed on every path. Failures of
// the library become the system's exception here, outside the guarded calls.
class Decompressor {
public:
    explicit Decompressor(std::span<const std::uint8_t> file) : session_(std::make_unique<jpeg::Session>())
    {
        if (!jpeg::create(*session_, file.data(), file.size())) {
            jpeg::destroy(*session_);  // no destructor runs for a constructor that throws
            check(false);
        }
    }
    ~Decompressor() { jpeg::destroy(*session_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct& info() { return session_->info; }

    void readHeader() { check(jpeg::readHeader(*session_)); }
    void start() { check(jpeg::startDecompress(*session_)); }
    void finish() { check(jpeg::finishDecompress(*session_)); }

    // Reads up to rows.size() rows; the library may give fewer at a time.
    JDIMENSION readRows(std::span<JSAMPROW> rows)
    {
        JDIMENSION read = 0;
        check(jpeg::readScanlines(*session_, rows.data(), static_cast<JDIMENSION>(rows.size()), read));
        return read;
    }

private:
    void check(bool succeeded) const
    {
        if (succeeded)
            return;
        if (session_->tooManyScans)  // a resource limit of ours, not a library error
            throw Error(messages::outOfResources);
        const int code = session_->errors.library.msg_code;
        if (code == JERR_OUT_OF_MEMORY)
            throw Error(messages::outOfMemory);
        throw Error(messages::jpegError(code));
    }

    std::unique_ptr<jpeg::Session> session_;  // value-initialised: destroy is safe even if create failed
};

// What loading the file tells before any picture memory is spent: a header
// the library refuses fails here, and so does a picture over the pixel limit.
void checkHeader(std::span<const std::uint8_t> file, std::uint64_t maxPixels)
{
    Decompressor decompressor(file);
    decompressor.readHeader();
    checkPictureSize(decompressor.info().image_width, decompressor.info().image_height, maxPixels);
}

enum class Layout { rgb, grey, cmyk };

// Everything not set here keeps the library's defaults (fancy upsampling,
// Floyd-Steinberg dithering, no buffered-image mode).
Layout setParameters(jpeg_decompress_struct& info, unsigned scaleDenominator)
{
    info.scale_num = 1;
    info.scale_denom = scaleDenominator;
    info.do_block_smoothing = TRUE;
    info.dct_method = JDCT_ISLOW;
    switch (info.out_color_space) {
    case JCS_GRAYSCALE:
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = greyLevels;
        return Layout::grey;
    case JCS_CMYK:  // also YCCK files: the library turns them into CMYK
        return Layout::cmyk;
    default:
        // RGB, four bytes a pixel, written straight into the raster's rows;
        // the same pixels as three-byte RGB. The library refuses two and
        // five to ten components with its unsupported-conversion code.
        info.out_color_space = JCS_EXT_RGBX;
        return Layout::rgb;
    }
}

// The quantizer's levels: entry j is (255 j + 117) div 235.
std::array<Colour, greyLevels> greyTable()
{
    std::array<Colour, greyLevels> table{};
    for (unsigned j = 0; j < greyLevels; ++j) {
        const unsigned level = (255 * j + (greyLevels - 1) / 2) / (greyLevels - 1);
        table[j] = rgb(level, level, level);
    }
    return table;
}

// Adobe files store CMYK inverted (the common case): red = C x K / 255;
// otherwise red = (255 - C) x (255 - K) / 255; rounded to nearest.
unsigned inkToLight(unsigned ink, unsigned black, bool inverted)
{
    if (!inverted) {
        ink = 255 - ink;
        black = 255 - black;
    }
    return (ink * black + 127) / 255;
}

void cmykRowToColours(const JSAMPLE* cmyk, std::span<Colour> row, bool inverted)
{
    for (Colour& pixel : row) {
        const unsigned black = cmyk[3];
        pixel = rgb(inkToLight(cmyk[0], black, inverted), inkToLight(cmyk[1], black, inverted),
                    inkToLight(cmyk[2], black, inverted));
        cmyk += 4;
    }
}

// Colour rows come from the library as RGBX into a small staging buffer and
// are copied into the raster with the fourth byte cleared (the library leaves
// it undefined). The staging rows deliberately start off a 16-byte boundary:
// libjpeg-turbo writes aligned rows with non-temporal stores, which would
// push them out to memory just before the copy reads them back.
void readRgbRows(Decompressor& decompressor, Raster& raster, RowsDecoded* told)
{
    constexpr std::size_t batch = 8;
    constexpr std::size_t misalignment = 1;  // in pixels, from a 16-byte aligned start
    const std::size_t width = static_cast<std::size_t>(raster.width());
    const std::size_t stride = (width + 15) / 16 * 16;  // 64 bytes a step: every row stays off the boundary
    std::vector<std::uint32_t> staging(batch * stride + misalignment);
    std::array<JSAMPROW, batch> rows{};
    for (std::size_t i = 0; i < batch; ++i)
        rows[i] = reinterpret_cast<JSAMPROW>(staging.data() + misalignment + i * stride);
    int y = 0;
    while (y < raster.height()) {
        const std::size_t wanted = std::min(batch, static_cast<std::size_t>(raster.height() - y));
        const JDIMENSION read = decompressor.readRows(std::span(rows.data(), wanted));
        if (read == 0)
            break;
        for (std::size_t i = 0; i < read; ++i, ++y) {
            const std::uint32_t* source = staging.data() + misalignment + i * stride;
            for (Colour& pixel : raster.row(y))
                pixel = *source++ & 0x00FFFFFFu;
        }
        if (told)
            told->decoded(y);
    }
}

// Grey and CMYK rows pass through a row buffer of the library's samples.
template <typename ConvertRow>
void readConvertedRows(Decompressor& decompressor, Raster& raster, RowsDecoded* told, std::size_t samplesPerPixel,
                       ConvertRow convert)
{
    std::vector<JSAMPLE> samples(static_cast<std::size_t>(raster.width()) * samplesPerPixel);
    JSAMPROW row = samples.data();
    for (int y = 0; y < raster.height(); ++y) {
        if (decompressor.readRows(std::span(&row, 1)) == 0)
            break;
        convert(samples.data(), raster.row(y));
        if (told)
            told->decoded(y + 1);
    }
}

// The raster, and for a progressive file the library's coefficients of the
// whole picture, which it fills before the first row comes out.
std::uint64_t memoryNeeded(const jpeg_decompress_struct& info)
{
    const auto reduced = [&](JDIMENSION side) { return (side + info.scale_denom - 1) / info.scale_denom; };
    std::uint64_t bytes = rasterBytes(reduced(info.image_width), reduced(info.image_height));
    if (info.progressive_mode)
        for (int i = 0; i < info.num_components; ++i)
            bytes += std::uint64_t{info.comp_info[i].width_in_blocks} * info.comp_info[i].height_in_blocks * sizeof(JBLOCK);
    return bytes;
}

// The largest of 1/1, 1/2, 1/4 and 1/8 that leaves the picture no smaller
// than fitted within the bound.
unsigned scaleDenominatorFor(const jpeg_decompress_struct& info, int maxWidth, int maxHeight)
{
    const SampleSize fitted =
        fitWithin(static_cast<int>(info.image_width), static_cast<int>(info.image_height), maxWidth, maxHeight);
    unsigned denominator = 1;
    while (denominator < 8 && info.image_width / (denominator * 2) >= static_cast<unsigned>(fitted.width) &&
           info.image_height / (denominator * 2) >= static_cast<unsigned>(fitted.height))
        denominator *= 2;
    return denominator;
}

// The decoding stops when its rows' listener throws this.
struct DecodeStopped {};

class StopBetweenRows final : public RowsDecoded {
public:
    explicit StopBetweenRows(const StopAsked& stopAsked) : stopAsked_(stopAsked) {}
    void sized(const Raster&) override {}
    void decoded(int) override
    {
        if (stopAsked_ && stopAsked_())
            throw DecodeStopped{};
    }

private:
    const StopAsked& stopAsked_;
};

// bound: the picture is decoded reduced towards its size fitted within it;
// without one, at full size.
void decompressInto(std::span<const std::uint8_t> file, Raster& raster, RowsDecoded* told,
                   const SampleSize* bound = nullptr, std::uint64_t maxPixels = maxPicturePixels)
{
    Decompressor decompressor(file);
    jpeg_decompress_struct& info = decompressor.info();
    decompressor.readHeader();
    const unsigned denominator = bound ? scaleDenominatorFor(info, bound->width, bound->height) : 1;
    const Layout layout = setParameters(info, denominator);
    checkMemoryFor(memoryNeeded(info));
    decompressor.start();
    raster = allocateRaster(info.output_width, info.output_height, 0, maxPixels);
    if (told)
        told->sized(raster);
    switch (layout) {
    case Layout::rgb:
        readRgbRows(decompressor, raster, told);
        break;
    case Layout::grey: {
        const auto table = greyTable();
        readConvertedRows(decompressor, raster, told, 1, [&](const JSAMPLE* indices, std::span<Colour> row) {
            for (Colour& pixel : row)
                pixel = table[*indices++ % greyLevels];
        });
        break;
    }
    case Layout::cmyk: {
        const bool inverted = info.saw_Adobe_marker;
        readConvertedRows(decompressor, raster, told, 4, [&](const JSAMPLE* cmyk, std::span<Colour> row) {
            cmykRowToColours(cmyk, row, inverted);
        });
        break;
    }
    }
    decompressor.finish();
}

} // namespace

void decodeJpeg(std::span<const std::uint8_t> file, Raster& raster, const DecodeOptions& options, RowsDecoded* told)
{
    try {
        // An empty file has no header to read; it fails at decoding with the library's empty-input code.
        if (!file.empty())
            checkHeader(file, options.maxPixels);
        decompressInto(file, raster, told, nullptr, options.maxPixels);
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
}

PictureSample sampleJpeg(std::span<const std::uint8_t> file, int maxWidth, int maxHeight, const StopAsked& stopAsked)
{
    PictureSample sample;
    try {
        if (!file.empty()) {
            Decompressor decompressor(file);
            decompressor.readHeader();
            checkPictureSize(decompressor.info().image_width, decompressor.info().image_height);
            sample.width = static_cast<int>(decompressor.info().image_width);
            sample.height = static_cast<int>(decompressor.info().image_height);
        }
        StopBetweenRows stop(stopAsked);
        const SampleSize bound{maxWidth, maxHeight};
        decompressInto(file, sample.pixels, &stop, &bound);
        return sample;
    } catch (const DecodeStopped&) {
        sample.pixels = Raster();
        return sample;
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
}

} // namespace corvalen
