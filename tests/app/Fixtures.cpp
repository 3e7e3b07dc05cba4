#include "Fixtures.h"

#include <QFile>

#include "input/PictureFormats.h"
#include "tests/support/BitmapWriter.h"
#include "tests/support/TableText.h"

namespace corvalen::app::test {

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
    corvalen::test::writeBitmapFile(QFile::encodeName(path).toStdString(), raster);
}

QByteArray expectedHtml(const Raster& raster)
{
    return QByteArray::fromStdString(corvalen::test::tableText(raster));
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
    return [this](Raster& raster, const std::string&, std::string_view extension, RowsDecoded*) {
        ++calls;
        lastExtension = std::string(extension);
        if (pictureKindFor(extension) == PictureKind::none)
            return false;
        raster = fixtureRaster();
        return true;
    };
}

} // namespace corvalen::app::test
