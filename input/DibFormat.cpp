/*
 * Reads and checks a bitmap info header. It tells a 12-byte core header, the Windows sizes and
 * OS/2 2.x sizes of 16 to 64 bytes apart, reads the fields for that layout, fills in channel
 * masks, and accepts only the depth and compression pairs the pixel decoder can draw. Any header
 * it refuses throws bitmapNotValid. The sizing helpers then derive the table length, the padded
 * row length and the total uncompressed pixel bytes from an accepted header.
 */
#include "input/DibFormat.h"

#include "common/Error.h"
#include "common/Messages.h"
#include "input/ByteReader.h"

namespace corvalen::dib {

namespace {

constexpr std::uint32_t coreHeaderSize = 12;
constexpr std::uint32_t infoHeaderSize = 40;
constexpr std::uint32_t smallestOs2HeaderSize = 16;
constexpr std::uint32_t largestOs2HeaderSize = 64;
constexpr std::uint32_t firstMaskOffset = 40;  // red, green, blue, then alpha from 52 on

[[noreturn]] void refuse() { throw Error(messages::bitmapNotValid); }

bool isWindowsHeaderSize(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// OS/2 2.x headers store only their leading fields; compressions 3 and 4 mean
// Huffman and RLE24 there, not bit fields and JPEG.
bool isOs2HeaderSize(std::uint32_t size)
{
    // Every size from 16 to 64 that is not a Windows size counts as OS/2: 20 and 64 are OS/2,
    // while 40 and 56 are Windows.
    return size >= smallestOs2HeaderSize && size <= largestOs2HeaderSize && !isWindowsHeaderSize(size);
}

void readCoreFields(const ByteReader& fields, Header& header)
{
    header.core = true;
    // Core sides are unsigned 16-bit, so they are never negative, and there is no compression
    // field, which stays none.
    header.width = fields.u16(4);
    header.height = fields.u16(6);
    header.bitCount = fields.u16(10);
}

void readInfoFields(const ByteReader& fields, Header& header)
{
    header.width = fields.s32(4);
    const std::int64_t height = fields.s32(8);
    // A negative height marks rows stored top-down; height itself is kept as its absolute value.
    header.topDown = height < 0;
    header.height = height < 0 ? -height : height;  // 64-bit, so INT32_MIN negates safely
    header.bitCount = fields.u16(14);
    // Unknown values are cast through unchanged; compressionFits refuses them later.
    header.compression = static_cast<Compression>(fields.u32(16));
    header.imageSize = fields.u32(20);
    header.colourCount = fields.u32(32);
}

void readMasks(std::span<const std::uint8_t> bytes, Header& header, bool os2)
{
    // Without stated bit fields (and always for OS/2, where 3 means Huffman), 16-bit pixels use
    // 5-5-5 masks and 32-bit pixels use 8-8-8 with alpha in the top byte.
    if (header.compression != Compression::bitFields || os2) {
        if (header.bitCount == 16)
            header.masks = {0x7C00u, 0x03E0u, 0x001Fu, 0};
        else if (header.bitCount == 32)
            header.masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
        return;
    }
    const ByteReader reader(bytes);
    // A 40-byte header is followed by its three masks; larger ones hold them.
    if (header.size == infoHeaderSize) {
        // Three 4-byte masks sit in bytes 40 to 51, past a 40-byte header, so they must be present
        // in bytes; larger headers already passed the size check.
        header.masksAfterHeader = 12;
        if (!reader.holds(firstMaskOffset, header.masksAfterHeader))
            refuse();
    }
    for (int channel = red; channel <= blue; ++channel)
        header.masks[channel] = reader.u32(firstMaskOffset + 4u * channel);
    // Headers of 56 bytes and more also carry an alpha mask at offset 52.
    if (header.size >= 56)
        header.masks[alpha] = reader.u32(firstMaskOffset + 12);
}

bool bitCountFits(const Header& header)
{
    switch (header.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        return true;
    case 16:
    case 32:
        // A core header cannot describe 16- or 32-bit pixels.
        return !header.core;
    default:
        return false;
    }
}

bool compressionFits(const Header& header, bool os2)
{
    switch (header.compression) {
    case Compression::none:
        return true;
    case Compression::rle8:
        return header.bitCount == 8;
    case Compression::rle4:
        return header.bitCount == 4;
    case Compression::bitFields:
        return !os2 && (header.bitCount == 16 || header.bitCount == 32);
    }
    return false;  // JPEG, PNG, Huffman, RLE24, alpha bit fields and the unknown
}

} // namespace

Header readHeader(std::span<const std::uint8_t> bytes)
{
    const ByteReader reader(bytes);
    Header header;
    header.size = reader.u32(0);
    // The check order matters: the stated size must be a known kind and the whole stated header
    // must lie inside bytes before any field is read.
    const bool known = header.size == coreHeaderSize || header.size >= smallestOs2HeaderSize;
    if (!reader.holds(0, 4) || !known || !reader.holds(0, header.size))
        refuse();
    const bool os2 = isOs2HeaderSize(header.size);
    // Fields beyond the stored size of a short OS/2 header read as zero.
    const ByteReader fields(bytes.first(header.size));
    if (header.size == coreHeaderSize)
        readCoreFields(fields, header);
    else
        readInfoFields(fields, header);
    const unsigned planes = fields.u16(header.core ? 8 : 12);
    if (planes != 1 || header.width <= 0 || header.height == 0)
        refuse();
    if (!bitCountFits(header) || !compressionFits(header, os2))
        refuse();
    readMasks(bytes, header, os2);
    // Indexed pictures may announce at most 256 colours, so an 8-bit header with a count of 300 is
    // refused.
    if (header.indexed() && colourTableEntries(header) > 256)
        refuse();
    return header;
}

std::uint64_t colourTableEntries(const Header& header)
{
    if (header.colourCount != 0)
        return header.colourCount;
    // Example: a 4-bit picture with no count gets 16 entries. A deeper picture gets none unless it
    // states a count.
    return header.indexed() ? std::uint64_t{1} << header.bitCount : 0;
}

std::vector<Colour> readColourTable(const Header& header, std::span<const std::uint8_t> bytes, std::uint64_t entries)
{
    const ByteReader reader(bytes);
    const unsigned entrySize = header.colourEntrySize();
    std::vector<Colour> table;
    table.reserve(static_cast<std::size_t>(entries));
    for (std::uint64_t entry = 0; entry < entries; ++entry) {
        const std::uint64_t at = entry * entrySize;
        // Entries are stored blue, green, red, with a fourth unused byte in 4-byte entries;
        // entries past bytes read as 0.
        table.push_back(rgb(reader.u8(at + 2), reader.u8(at + 1), reader.u8(at)));
    }
    return table;
}

std::uint64_t rowBytes(const Header& header)
{
    // Width is below 2^31 and the depth at most 32: no overflow in 64 bits.
    return (static_cast<std::uint64_t>(header.width) * header.bitCount + 31) / 32 * 4;
}

std::uint64_t uncompressedImageBytes(const Header& header)
{
    const std::uint64_t row = rowBytes(header);
    const auto height = static_cast<std::uint64_t>(header.height);
    // Both factors are below 2^35 and 2^32, so cap rather than wrap.
    if (row != 0 && height > UINT64_MAX / row)
        return UINT64_MAX;
    return row * height;
}

} // namespace corvalen::dib
