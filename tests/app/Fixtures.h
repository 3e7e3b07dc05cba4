#pragma once

#include <QByteArray>
#include <QString>

#include <string>

#include "app/ConversionCommand.h"
#include "picture/Raster.h"

namespace corvalen::app::test {

// A 4 x 3 picture with two equal rows (merged by rowspan) and runs of equal
// pixels (joined by colspan).
Raster fixtureRaster();

// Saves the raster as a 24-bit Windows bitmap (the tests' shared writer).
void writeBitmap(const QString& path, const Raster& raster);

// The text the engine makes of the raster: what a saved file must hold.
QByteArray expectedHtml(const Raster& raster);

QByteArray fileBytes(const QString& path);
void writeText(const QString& path, const QByteArray& text);

// A picture reader that hands out the fixture for every picture extension
// without touching the file; it records the extension it was given.
struct FakeLoad {
    PictureLoad load();
    std::string lastExtension;
    int calls = 0;
};

} // namespace corvalen::app::test
