#pragma once

#include <cstddef>
#include <iterator>

#include "app/FormTexts.h"
#include "engine/TableOptions.h"

namespace corvalen::app {

// The layout that each file type of the save dialog writes, in the order of
// texts::targetFilters: the classic table under the first three.
inline constexpr TableLayout targetLayouts[] = {
    TableLayout::classic, TableLayout::classic, TableLayout::classic,
    TableLayout::exact,   TableLayout::compact, TableLayout::email,
};
static_assert(std::size(targetLayouts) == std::size(texts::targetFilters));

// A file type the dialog does not know (none chosen) writes the classic table.
inline TableLayout layoutOfFileType(int fileType)
{
    return fileType >= 0 && static_cast<std::size_t>(fileType) < std::size(targetLayouts)
               ? targetLayouts[fileType]
               : TableLayout::classic;
}

} // namespace corvalen::app
