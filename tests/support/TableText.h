#pragma once

#include <string>
#include <vector>

#include "engine/TableOptions.h"
#include "picture/Raster.h"

namespace corvalen::test {

// The whole table text the engine writes for the raster.
std::string tableText(const Raster& raster, const TableOptions& options = {});

// The text's lines without their CR LF; throws when a line lacks it (the last included).
std::vector<std::string> linesOf(const std::string& text);

} // namespace corvalen::test
