#include "Fixtures.h"

#include <QFile>

#include "ByteSink.h"
#include "Conversion.h"
#include "PictureExtension.h"

namespace corvalen::app::test {

namespace {

void putLittleEndian(QByteArray& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>(value >> (8 * i) & 0xFF));
}

} // namespace

Raster fixtureRaster()
{
    const Colour red = rgb(255, 0, 0), blue = rgb(0, 0, 255), green = rgb(0, 128, 0);
    const Colour white = rgb(255, 255, 255), black = rgb(0, 0, 0);
    const Colour rows[3][4] = {{red, red, blue, blue}, {red, red, blue, blue}, {green, white, white, black}};
    Raster raster(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            raster.setPixel(x, y, rows[y][x]);
    return raster;
}

void writeBitmap(const QString& path, const Raster& raster)
{
    const int rowSize = (raster.width() * 3 + 3) / 4 * 4;
    const int pixelBytes = rowSize * raster.height();
    QByteArray bytes("BM");
    putLittleEndian(bytes, 54 + pixelBytes, 4); // file size
    putLittleEndian(bytes, 0, 4);               // reserved
    putLittleEndian(bytes, 54, 4);              // offset of the pixels
    putLittleEndian(bytes, 40, 4);              // info header size
    putLittleEndian(bytes, raster.width(), 4);
    putLittleEndian(bytes, raster.height(), 4); // positive: bottom row first
    putLittleEndian(bytes, 1, 2);               // planes
    putLittleEndian(bytes, 24, 2);              // bits per pixel
    putLittleEndian(bytes, 0, 4);               // no compression
    putLittleEndian(bytes, pixelBytes, 4);
    putLittleEndian(bytes, 2835, 4);            // 72 dpi
    putLittleEndian(bytes, 2835, 4);
    putLittleEndian(bytes, 0, 4);               // colours used
    putLittleEndian(bytes, 0, 4);               // colours important
    for (int y = raster.height() - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < raster.width(); ++x) {
            const Colour colour = raster.pixel(x, y);
            row.append(static_cast<char>(colour >> 16 & 0xFF)); // blue
            row.append(static_cast<char>(colour >> 8 & 0xFF));  // green
            row.append(static_cast<char>(colour & 0xFF));       // red
        }
        row.append(QByteArray(rowSize - row.size(), '\0'));
        bytes.append(row);
    }
    writeText(path, bytes);
}

QByteArray expectedHtml(const Raster& raster)
{
    StringSink sink;
    writeTable(raster, TableOptions{}, sink);
    return QByteArray::fromStdString(sink.text());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

PictureLoad FakeLoad::load()
{
    return [this](Raster& raster, const std::string&, std::string_view extension) {
        ++calls;
        lastExtension = std::string(extension);
        if (pictureKindFor(extension) == PictureKind::none)
            return false;
        raster = fixtureRaster();
        return true;
    };
}

} // namespace corvalen::app::test
