#pragma once

#include <QImage>

#include "picture/Raster.h"

namespace corvalen::app {

// The raster as a Qt image, for showing a picture on screen; a null image
// when there is no memory for it.
QImage toImage(const Raster& raster);

} // namespace corvalen::app
