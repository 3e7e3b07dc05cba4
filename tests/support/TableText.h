#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TableOptions.h"
#include "picture/Raster.h"

namespace corvalen::test {

// The whole table text the engine writes for the raster.
std::string tableText(const Raster& raster, const TableOptions& options = {});
// The same in a layout, at a scale, with an alt text.
std::string tableText(const Raster& raster, TableLayout layout, int scale = 1, const std::string& alt = {});

// How many cells the text has.
std::size_t cellsIn(std::string_view text);

// The text's lines without their CR LF; throws when a line lacks it (the last included).
std::vector<std::string> linesOf(const std::string& text);

} // namespace corvalen::test
