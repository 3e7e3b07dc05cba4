#include "input/BitmapDecoder.h"

#include <vector>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/ByteReader.h"
#include "input/DibFormat.h"
#include "input/DibPixels.h"

namespace corvalen {

namespace {

constexpr std::uint64_t fileHeaderSize = 14;
constexpr std::uint64_t pixelOffsetField = 10;

struct BitmapContext {
    ByteReader file;
    dib::Header header;
    std::vector<Colour> table;
    std::uint64_t pixelStart = 0;
};

void readFileHeader(const BitmapContext& context)
{
    if (!context.file.holds(0, fileHeaderSize))
        throw Error(messages::streamReadError);
    if (context.file.u8(0) != 'B' || context.file.u8(1) != 'M')
        throw Error(messages::bitmapNotValid);
}

// The file header's pixel-data offset is trusted when it points past the
// headers and masks and inside the file: files with a gap before the pixels,
// or an OS/2 table shorter than 2^bits, draw right only that way. An offset
// inside a table whose length the header states outright (a colour count)
// contradicts the header, so then, as with any other inconsistent offset, the
// pixels are taken to follow the colour table directly.
bool offsetConsistent(const BitmapContext& context, std::uint64_t tableStart, std::uint64_t offset)
{
    if (offset < tableStart || offset >= context.file.size())
        return false;
    const dib::Header& header = context.header;
    return header.colourCount == 0 || offset >= tableStart + std::uint64_t{header.colourCount} * header.colourEntrySize();
}

void readColourTable(BitmapContext& context)
{
    const dib::Header& header = context.header;
    const std::uint64_t tableStart = fileHeaderSize + header.tableStart();
    const std::uint64_t offset = context.file.u32(pixelOffsetField);
    const unsigned entrySize = header.colourEntrySize();
    std::uint64_t entries = dib::colourTableEntries(header);  // below 2^32, so entries x 4 cannot wrap
    if (offsetConsistent(context, tableStart, offset)) {
        // A table reaching past the pixels holds only the entries before them.
        entries = std::min(entries, (offset - tableStart) / entrySize);
        context.pixelStart = offset;
    } else {
        if (!context.file.holds(tableStart, entries * entrySize))
            throw Error(messages::streamReadError);
        context.pixelStart = tableStart + entries * entrySize;
    }
    // Deeper pictures may carry a table too; it only moves their pixels.
    if (header.indexed())
        context.table = dib::readColourTable(header, context.file.slice(tableStart, entries * entrySize), entries);
}

std::span<const std::uint8_t> pixelData(const BitmapContext& context)
{
    const dib::Header& header = context.header;
    const std::uint64_t length = header.imageSize != 0 ? header.imageSize : dib::uncompressedImageBytes(header);
    // Cut at the end of the file: the rows it lacks stay black.
    return context.file.slice(context.pixelStart, length);
}

Raster decodeWhole(std::span<const std::uint8_t> file, std::uint64_t maxPixels)
{
    // An empty file is an empty picture, not an error.
    if (file.empty())
        return Raster();
    BitmapContext context{ByteReader(file), {}, {}, 0};
    readFileHeader(context);
    context.header = dib::readHeader(file.subspan(fileHeaderSize));
    readColourTable(context);
    return dib::decodePixels(context.header, context.table, pixelData(context), false, maxPixels).colours;
}

} // namespace

void decodeBitmap(std::span<const std::uint8_t> file, Raster& raster, const DecodeOptions& options, RowsDecoded* told)
{
    raster = decodeWhole(file, options.maxPixels);
    tellWhole(told, raster);
}

} // namespace corvalen
