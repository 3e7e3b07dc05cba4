/*
 * Turns a checked header, its colour table and its pixel bytes into a Picture. decodePixels
 * allocates the raster, and an alpha plane when the caller asks and the 32-bit masks carry alpha.
 * It then copies the table into a fixed 256-entry palette and runs either RunLengthDecoder or
 * decodeStoredRows. Stored rows are decoded by depth: packed indices, 24-bit blue-green-red, or
 * masked 16- and 32-bit pixels widened through ChannelScale. Short or missing data is never an
 * error; pixels it does not reach keep their initial value.
 */
#include "input/DibPixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/ByteReader.h"
#include "input/PixelLimit.h"

namespace corvalen::dib {

namespace {

// Widens one masked channel to 8 bits so that full intensity stays 255:
// (v x 255 + (2^n - 1) div 2) div (2^n - 1), in 64 bits. A zero mask reads as 0.
class ChannelScale {
public:
    explicit ChannelScale(std::uint32_t mask) : mask_(mask)
    {
        if (mask == 0) {
            lookup_.assign(1, 0);  // every pixel masks to value 0
            return;
        }
        // shift is the lowest set bit and bits the span up to the highest one. Mask 0x03E0 gives
        // shift 5, bits 5 and maximum 31; value 31 widens to 255 and value 16 widens to (4080 +
        // 15) / 31 = 132.
        shift_ = static_cast<unsigned>(std::countr_zero(mask));
        const unsigned bits = 32u - static_cast<unsigned>(std::countl_zero(mask)) - shift_;
        maximum_ = (std::uint64_t{1} << bits) - 1;
        // Masks up to 16 bits wide get a table of at most 65536 entries built once; wider masks
        // are computed per pixel.
        if (bits <= lookupBits) {
            lookup_.resize(static_cast<std::size_t>(maximum_) + 1);
            for (std::uint64_t value = 0; value <= maximum_; ++value)
                lookup_[static_cast<std::size_t>(value)] = widen(value);
        }
    }

    unsigned operator()(std::uint32_t pixel) const
    {
        const std::uint32_t value = (pixel & mask_) >> shift_;
        // For a zero mask, value is always 0 and the single-entry table returns 0; lookup is empty
        // only for wide masks.
        return lookup_.empty() ? widen(value) : lookup_[value];
    }

private:
    static constexpr unsigned lookupBits = 16;

    std::uint8_t widen(std::uint64_t value) const
    {
        // maximum_ is at least 1 whenever this runs, and value * 255 fits in 64 bits even for a
        // 32-bit mask.
        return static_cast<std::uint8_t>((value * 255 + maximum_ / 2) / maximum_);
    }

    std::uint32_t mask_;
    unsigned shift_ = 0;
    std::uint64_t maximum_ = 1;
    std::vector<std::uint8_t> lookup_;
};

// Every index a pixel of up to 8 bits can hold; entries past the file's table are black.
using Palette = std::array<Colour, 256>;

struct DecodeContext {
    const Header& header;
    const Palette& palette;
    std::span<const std::uint8_t> data;
    Picture& picture;
};

Palette paletteOf(std::span<const Colour> table)
{
    Palette palette{};
    // Longer tables are cut at 256, so any 8-bit index is in range and the row decoders need no
    // bounds check.
    std::copy_n(table.begin(), std::min(table.size(), palette.size()), palette.begin());
    return palette;
}

int rasterRow(const Header& header, std::uint64_t storedRow)
{
    const auto row = static_cast<int>(storedRow);
    // Bottom-up data is flipped: with height 4, stored row 0 lands on raster row 3.
    return header.topDown ? row : static_cast<int>(header.height) - 1 - row;
}

std::uint8_t* alphaRow(DecodeContext& context, int y)
{
    // Null when no alpha plane was allocated; the masked decoder then writes no alpha.
    if (context.picture.alpha.empty())
        return nullptr;
    return context.picture.alpha.data() + static_cast<std::size_t>(y) * context.picture.colours.width();
}

void decodeIndexedRow(const DecodeContext& context, std::span<const std::uint8_t> bytes, std::size_t pixels,
                      std::span<Colour> out)
{
    const Palette& palette = context.palette;
    const unsigned bits = context.header.bitCount;
    if (bits == 8) {
        for (std::size_t x = 0; x < pixels; ++x)
            out[x] = palette[bytes[x]];
        return;
    }
    const unsigned valueMask = (1u << bits) - 1;
    for (std::size_t x = 0, bit = 0; x < pixels; ++x, bit += bits)
        out[x] = palette[bytes[bit / 8] >> (8 - bits - bit % 8) & valueMask];
}

void decodeTrueColourRow(std::span<const std::uint8_t> bytes, std::size_t pixels, std::span<Colour> out)
{
    for (std::size_t x = 0; x < pixels; ++x)
        out[x] = rgb(bytes[3 * x + 2], bytes[3 * x + 1], bytes[3 * x]);
}

struct MaskedRowDecoder {
    std::array<ChannelScale, 4> scales;
    unsigned pixelBytes;

    void operator()(std::span<const std::uint8_t> bytes, std::size_t pixels, std::span<Colour> out,
                    std::uint8_t* alphaOut) const
    {
        // The caller passes only as many pixels as the bytes hold whole.
        const std::uint8_t* pixel = bytes.data();
        for (std::size_t x = 0; x < pixels; ++x, pixel += pixelBytes) {
            // Pixels are little-endian, 2 bytes or 4 bytes; only 16- and 32-bit headers reach this
            // decoder.
            std::uint32_t value = pixel[0] | static_cast<std::uint32_t>(pixel[1]) << 8;
            if (pixelBytes == 4)
                value |= static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[3]) << 24;
            out[x] = rgb(scales[red](value), scales[green](value), scales[blue](value));
            if (alphaOut != nullptr)
                alphaOut[x] = static_cast<std::uint8_t>(scales[alpha](value));
        }
    }
};

void decodeStoredRows(DecodeContext& context)
{
    const Header& header = context.header;
    const std::uint64_t stride = rowBytes(header);
    const auto width = static_cast<std::size_t>(header.width);
    const MaskedRowDecoder masked{{ChannelScale(header.masks[red]), ChannelScale(header.masks[green]),
                                   ChannelScale(header.masks[blue]), ChannelScale(header.masks[alpha])},
                                  header.bitCount / 8};
    const ByteReader reader(context.data);
    for (std::uint64_t stored = 0; stored < static_cast<std::uint64_t>(header.height); ++stored) {
        // Data missing at the end is no error: the pixels it would hold stay black.
        const std::span<const std::uint8_t> bytes = reader.slice(stored * stride, stride);
        if (bytes.empty())
            break;
        // A short last slice decodes only the whole pixels it holds: at 24 bits, 16 bytes give 128
        // / 24 = 5 pixels.
        const std::size_t pixels = std::min<std::size_t>(width, bytes.size() * 8 / header.bitCount);
        const int y = rasterRow(header, stored);
        const std::span<Colour> out = context.picture.colours.row(y);
        if (header.indexed())
            decodeIndexedRow(context, bytes, pixels, out);
        else if (header.bitCount == 24)
            decodeTrueColourRow(bytes, pixels, out);
        else
            masked(bytes, pixels, out, alphaRow(context, y));
    }
}

// Run-length data: pairs of count and value, or a zero count and an escape:
// 0 end of line, 1 end of bitmap, 2 delta (right, down), 3 and more an
// absolute run padded to a 16-bit boundary. Runs past the row end are dropped.
class RunLengthDecoder {
public:
    explicit RunLengthDecoder(DecodeContext& context)
        : context_(context), reader_(context.data), fourBits_(context.header.compression == Compression::rle4)
    {
    }

    void run()
    {
        // Each step needs a full two-byte pair. A delta that pushes row_ to the height or beyond
        // ends the loop, so put never sees a row outside the raster.
        while (reader_.holds(position_, 2) && row_ < height()) {
            const unsigned count = reader_.u8(position_);
            const unsigned value = reader_.u8(position_ + 1);
            position_ += 2;
            if (count > 0)
                repeat(count, value);
            else if (value == endOfLine)
                nextLine();
            else if (value == endOfBitmap)
                return;
            else if (value == delta)
                moveBy();
            else if (!copyAbsolute(value))
                return;
        }
    }

private:
    static constexpr unsigned endOfLine = 0;
    static constexpr unsigned endOfBitmap = 1;
    static constexpr unsigned delta = 2;

    std::uint64_t height() const { return static_cast<std::uint64_t>(context_.header.height); }
    std::uint64_t width() const { return static_cast<std::uint64_t>(context_.header.width); }

    void put(unsigned index)
    {
        // Pixels past the width still advance column_, so the rest of an overlong run on that row
        // is dropped.
        if (column_ < width())
            context_.picture.colours.setPixel(static_cast<int>(column_), rasterRow(context_.header, row_),
                                              context_.palette[index & 0xFFu]);
        ++column_;
    }

    void repeat(unsigned count, unsigned value)
    {
        // RLE4 alternates high and low nibbles: count 5 with value 0x12 draws 1, 2, 1, 2, 1.
        const unsigned first = fourBits_ ? value >> 4 : value;
        const unsigned second = fourBits_ ? value & 0x0Fu : value;
        for (unsigned i = 0; i < count && column_ < width(); ++i)
            put(i % 2 == 0 ? first : second);
    }

    void nextLine()
    {
        column_ = 0;
        ++row_;
    }

    void moveBy()
    {
        // A delta cut off by the end of the data jumps to the end, which ends run().
        if (!reader_.holds(position_, 2)) {
            position_ = reader_.size();
            return;
        }
        column_ += reader_.u8(position_);
        row_ += reader_.u8(position_ + 1);
        position_ += 2;
    }

    // False when the run is cut short by the end of the data.
    bool copyAbsolute(unsigned count)
    {
        // Absolute runs are padded to an even byte count: RLE8 with count 3 takes 3 bytes plus 1
        // pad, and RLE4 with count 5 takes 3 bytes plus 1 pad.
        const std::uint64_t bytes = fourBits_ ? (count + 1) / 2 : count;
        for (unsigned i = 0; i < count; ++i) {
            const std::uint64_t at = position_ + (fourBits_ ? i / 2 : i);
            // Pixels put before the data ran out stay drawn.
            if (!reader_.holds(at, 1))
                return false;
            const unsigned byte = reader_.u8(at);
            put(fourBits_ ? (i % 2 == 0 ? byte >> 4 : byte & 0x0Fu) : byte);
        }
        position_ += bytes + bytes % 2;
        return true;
    }

    DecodeContext& context_;
    ByteReader reader_;
    bool fourBits_;
    std::uint64_t position_ = 0;
    std::uint64_t column_ = 0;
    std::uint64_t row_ = 0;
};

std::vector<std::uint8_t> allocateAlpha(const Raster& raster)
{
    try {
        // One byte per pixel; a failed allocation is turned into the out-of-memory Error.
        return std::vector<std::uint8_t>(static_cast<std::size_t>(raster.width()) * static_cast<std::size_t>(raster.height()));
    } catch (const std::bad_alloc&) {
        throw Error(messages::outOfMemory);
    }
}

} // namespace

Picture decodePixels(const Header& header, std::span<const Colour> table, std::span<const std::uint8_t> data,
                     bool wantAlpha, std::uint64_t maxPixels)
{
    Picture picture;
    picture.colours = allocateRaster(static_cast<std::uint64_t>(header.width), static_cast<std::uint64_t>(header.height),
                                     0, maxPixels);
    // The default 32-bit masks include an alpha mask, so every 32-bit picture counts as having
    // alpha unless its stated alpha mask is zero.
    const bool hasAlpha = header.bitCount == 32 && header.masks[alpha] != 0;
    if (wantAlpha && hasAlpha)
        picture.alpha = allocateAlpha(picture.colours);
    const Palette palette = paletteOf(table);
    // The context refers to the locals palette and picture, so it must not outlive this call.
    DecodeContext context{header, palette, data, picture};
    if (header.runLength())
        RunLengthDecoder(context).run();
    else
        decodeStoredRows(context);
    return picture;
}

} // namespace corvalen::dib
