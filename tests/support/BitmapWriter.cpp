/*
 * Builds bitmap and icon bytes from Dib descriptions. writeDib puts the header, the colour table,
 * the gap bytes and the pixels one after another; writeBitmap puts the 14-byte file header in
 * front of that, and writeIcon joins image data behind a directory. storeRows packs top-first
 * pixel rows into padded stored rows, and solidIconEntry and writeBitmapFile use it to make whole
 * images.
 */
#include "BitmapWriter.h"

namespace corvalen::test {

namespace {

void writeHeader(Bytes& out, const Dib& dib)
{
    const std::size_t start = out.size();
    put32(out, dib.headerSize);
    // A 12-byte header has only sizes, planes and bit count, with no compression fields and no
    // masks.
    if (dib.headerSize == 12) {
        put16(out, static_cast<std::uint32_t>(dib.width));
        put16(out, static_cast<std::uint32_t>(dib.height));
        put16(out, dib.planes);
        put16(out, dib.bitCount);
        return;
    }
    put32(out, static_cast<std::uint32_t>(dib.width));
    put32(out, static_cast<std::uint32_t>(dib.height));
    put16(out, dib.planes);
    put16(out, dib.bitCount);
    put32(out, dib.compression);
    put32(out, dib.imageSize);
    put32(out, 2835);  // resolution, 72 dpi
    put32(out, 2835);
    put32(out, dib.colourCount);
    put32(out, 0);  // important colours
    // Masks go inside a header larger than 40 bytes. resize then cuts or zero-pads the header to
    // headerSize, and for smaller headers the masks follow it.
    const bool masksInside = dib.headerSize > 40;
    if (masksInside)
        for (std::uint32_t mask : dib.masks)
            put32(out, mask);
    // A header of fewer bytes keeps only its leading fields; a larger one is padded with zeros.
    out.resize(start + dib.headerSize, 0);
    if (!masksInside)
        for (std::uint32_t mask : dib.masks)
            put32(out, mask);
}

void writeTable(Bytes& out, const Dib& dib)
{
    for (Colour colour : dib.table) {
        out.push_back(static_cast<std::uint8_t>(colour >> 16));
        out.push_back(static_cast<std::uint8_t>(colour >> 8));
        out.push_back(static_cast<std::uint8_t>(colour));
        // Entries are three bytes each after a 12-byte header, and four, ending in a zero, after
        // any other header.
        if (dib.headerSize != 12)
            out.push_back(0);
    }
}

} // namespace

Bytes writeDib(const Dib& dib)
{
    Bytes out;
    writeHeader(out, dib);
    writeTable(out, dib);
    out.insert(out.end(), dib.gap.begin(), dib.gap.end());
    out.insert(out.end(), dib.pixels.begin(), dib.pixels.end());
    return out;
}

Bytes writeBitmap(const BitmapFile& file)
{
    const Bytes dib = writeDib(file.dib);
    Bytes out{'B', 'M'};
    put32(out, static_cast<std::uint32_t>(14 + dib.size()));
    put32(out, 0);
    // The pixels start where the DIB ends minus their own length. A 40-byte header with no table
    // or gap and 12 pixel bytes gives a file of 66 bytes and an offset of 54; a pixelOffset that
    // is set is written instead.
    const std::size_t pixelsAt = 14 + dib.size() - file.dib.pixels.size();
    put32(out, file.pixelOffset.value_or(static_cast<std::uint32_t>(pixelsAt)));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

Bytes writeBitmap(const Dib& dib) { return writeBitmap(BitmapFile{dib, {}}); }

Bytes storeRows(const Rows& rowsTopFirst, unsigned bitCount, bool bottomUp)
{
    Bytes out;
    for (std::size_t i = 0; i < rowsTopFirst.size(); ++i) {
        const auto& row = rowsTopFirst[bottomUp ? rowsTopFirst.size() - 1 - i : i];
        Bytes bytes;
        if (bitCount < 8) {
            bytes.assign((row.size() * bitCount + 7) / 8, 0);
            for (std::size_t x = 0; x < row.size(); ++x) {
                const std::size_t bit = x * bitCount;
                // Pixels are packed from the top bit: with 4 bits, x = 0 shifts by 4 into the high
                // half of the byte and x = 1 shifts by 0 into the low half.
                bytes[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - bitCount - bit % 8));
            }
        } else {
            for (std::uint32_t value : row) {
                if (bitCount == 24) {  // a Colour 0x00BBGGRR, stored blue, green, red
                    bytes.push_back(static_cast<std::uint8_t>(value >> 16));
                    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
                    bytes.push_back(static_cast<std::uint8_t>(value));
                } else {
                    // 16-bit and 32-bit values are written low byte first.
                    for (unsigned b = 0; b < bitCount / 8; ++b)
                        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
                }
            }
        }
        // Each row is padded to a multiple of 4 bytes, so three 24-bit pixels take 9 bytes and are
        // stored as 12.
        bytes.resize((bytes.size() + 3) / 4 * 4, 0);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

Rows rowsOf(const Raster& raster)
{
    Rows rows;
    for (int y = 0; y < raster.height(); ++y)
        rows.emplace_back(raster.row(y).begin(), raster.row(y).end());
    return rows;
}

Bytes writeIcon(std::uint16_t type, const std::vector<IconImage>& images)
{
    Bytes out;
    put16(out, 0);
    put16(out, type);
    put16(out, static_cast<std::uint32_t>(images.size()));
    // Image data begins after the 6-byte header and 16 bytes per entry; with two entries, images
    // of 100 and 50 bytes start at 38 and 138.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IconImage& image : images) {
        out.push_back(image.directoryWidth);
        out.push_back(image.directoryHeight);
        out.push_back(0);  // colour count
        out.push_back(0);
        put16(out, 1);
        put16(out, image.directoryBitCount);
        put32(out, static_cast<std::uint32_t>(image.data.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(image.data.size());
    }
    for (const IconImage& image : images)
        out.insert(out.end(), image.data.begin(), image.data.end());
    return out;
}

Bytes solidIconEntry(int width, int height, Colour colour, std::uint16_t bitCount)
{
    Dib dib;
    dib.width = width;
    // The height counts the colour rows and the mask rows that follow them, so it is twice height.
    dib.height = 2 * height;
    dib.bitCount = bitCount;
    std::uint32_t value = colour;
    // At 8 bits or fewer, the one colour goes into the table and every pixel is index 0.
    if (bitCount <= 8) {
        dib.table = {colour};
        value = 0;
    }
    dib.pixels = storeRows(Rows(height, std::vector<std::uint32_t>(width, value)), bitCount);
    // The 1-bit mask rows, all zero, follow the colour rows.
    const Bytes mask = storeRows(Rows(height, std::vector<std::uint32_t>(width, 0)), 1);
    dib.pixels.insert(dib.pixels.end(), mask.begin(), mask.end());
    return writeDib(dib);
}

void writeBitmapFile(const std::filesystem::path& path, const Raster& raster)
{
    Dib dib;
    dib.width = raster.width();
    dib.height = raster.height();
    dib.pixels = storeRows(rowsOf(raster), 24);
    // The pixels are 24-bit rows and imageSize is their byte count; the other fields stay as Dib
    // sets them.
    dib.imageSize = static_cast<std::uint32_t>(dib.pixels.size());
    saveFile(path, writeBitmap(dib));
}

} // namespace corvalen::test
