#include "input/IconDecoder.h"

#include <vector>

#include "common/Error.h"
#include "common/Messages.h"
#include "input/ByteReader.h"
#include "input/IconEntry.h"
#include "input/PixelLimit.h"
#include "input/StandardIcon.h"

namespace corvalen {

namespace {

constexpr std::uint64_t iconHeaderSize = 6;
constexpr std::uint64_t directoryEntrySize = 16;
constexpr unsigned applicationIconType = 0;
constexpr unsigned iconType = 1;
constexpr std::uint32_t standardSide = standardIconSize;

struct Entry {
    std::span<const std::uint8_t> data;
    IconEntryShape shape;
};

struct IconContext {
    ByteReader file;
    unsigned type = 0;
    unsigned count = 0;
    std::vector<Entry> entries;
};

void readIconHeader(IconContext& context)
{
    if (!context.file.holds(0, iconHeaderSize))
        throw Error(messages::streamReadError);
    context.type = context.file.u16(2);
    context.count = context.file.u16(4);
    if (context.type > iconType)
        throw Error(messages::iconNotValid);
}

// The directory's own width, height and bit count, for an entry whose data
// does not say (0 stands for 256 pixels).
IconEntryShape directoryShape(const ByteReader& file, std::uint64_t at)
{
    IconEntryShape shape;
    shape.width = file.u8(at) == 0 ? 256u : file.u8(at);
    shape.height = file.u8(at + 1) == 0 ? 256u : file.u8(at + 1);
    shape.bitCount = file.u16(at + 6);
    return shape;
}

void readDirectory(IconContext& context)
{
    const ByteReader& file = context.file;
    if (context.count == 0 || !file.holds(iconHeaderSize, directoryEntrySize * context.count))
        throw Error(messages::iconNotValid);
    for (unsigned index = 0; index < context.count; ++index) {
        const std::uint64_t at = iconHeaderSize + directoryEntrySize * index;
        const std::uint64_t size = file.u32(at + 8);
        const std::uint64_t offset = file.u32(at + 12);
        // holds() compares without adding offset and size, so a huge pair cannot wrap past the check.
        if (!file.holds(offset, size))
            throw Error(messages::iconNotValid);
        Entry entry{file.slice(offset, size), {}};
        entry.shape = probeIconEntry(entry.data);
        if (!entry.shape.readable)
            entry.shape = directoryShape(file, at);
        context.entries.push_back(entry);
    }
}

bool isStandardSize(const IconEntryShape& shape)
{
    return shape.width == standardSide && shape.height == standardSide;
}

bool coversStandardSize(const IconEntryShape& shape)
{
    return shape.width >= standardSide && shape.height >= standardSide;
}

// Two 32-bit sides: the product fits in 64 bits.
std::uint64_t area(const IconEntryShape& shape) { return std::uint64_t{shape.width} * shape.height; }

// Exactly the standard size if there is one; else the smallest that covers
// it; else the largest. Equal sizes go to the deepest colour, then the first.
const Entry& chooseEntry(const std::vector<Entry>& entries)
{
    const auto rank = [](const IconEntryShape& shape) {
        if (isStandardSize(shape))
            return 0;
        return coversStandardSize(shape) ? 1 : 2;
    };
    const auto better = [&](const IconEntryShape& candidate, const IconEntryShape& best) {
        if (rank(candidate) != rank(best))
            return rank(candidate) < rank(best);
        if (area(candidate) != area(best))
            return rank(candidate) == 1 ? area(candidate) < area(best) : area(candidate) > area(best);
        return candidate.bitCount > best.bitCount;
    };
    const Entry* chosen = &entries.front();
    for (const Entry& entry : entries)
        if (better(entry.shape, chosen->shape))
            chosen = &entry;
    return *chosen;
}

// Nearest-neighbour sampling: source x = x * width / 32, likewise y.
Raster scaleToStandardSize(const Raster& picture, std::uint64_t maxPixels)
{
    Raster icon = allocateRaster(standardIconSize, standardIconSize, rgb(255, 255, 255), maxPixels);
    for (int y = 0; y < standardIconSize; ++y) {
        const auto sourceY = static_cast<int>(std::int64_t{y} * picture.height() / standardIconSize);
        for (int x = 0; x < standardIconSize; ++x) {
            const auto sourceX = static_cast<int>(std::int64_t{x} * picture.width() / standardIconSize);
            icon.setPixel(x, y, picture.pixel(sourceX, sourceY));
        }
    }
    return icon;
}

Raster decodeWhole(std::span<const std::uint8_t> file, const DecodeOptions& options)
{
    IconContext context{ByteReader(file), 0, 0, {}};
    readIconHeader(context);
    if (context.type == applicationIconType)
        return standardApplicationIcon(options.maxPixels);
    readDirectory(context);
    return scaleToStandardSize(drawIconEntry(chooseEntry(context.entries).data, options), options.maxPixels);
}

} // namespace

void decodeIcon(std::span<const std::uint8_t> file, Raster& raster, const DecodeOptions& options, RowsDecoded* told)
{
    raster = decodeWhole(file, options);
    tellWhole(told, raster);
}

} // namespace corvalen
