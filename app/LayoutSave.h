#pragma once

#include <string>

#include "engine/TableOptions.h"
#include "picture/Raster.h"

namespace corvalen::app {

class StepProgress;

// Saves the picture in a layout other than the classic table: converted
// again, straight into the file, which is replaced only once whole. A layout
// that keeps a byte budget (the email one) has the picture fitted into it
// first, as the converter fits it. Runs off the window's thread; `progress`
// hears the fitting's stages and the rows written, and may stop the save
// there, the file then as it was. Returns what the fitting changed in the
// converter's words ("4 318 colours -> 48, drawn 480 x 360, smallest block
// 2 x 3, 35.3 dB, 79 412 bytes"); empty when it changed nothing.
std::string saveInLayout(const Raster& picture, TableLayout layout, const std::string& path, StepProgress& progress);

} // namespace corvalen::app
