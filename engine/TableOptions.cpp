#include "engine/TableOptions.h"

#include <utility>

#include "common/Messages.h"

namespace corvalen {

TableOptions::TableOptions(TableLayout layout, int scale, std::string alt)
    : layout_(layout), scale_(scale), alt_(std::move(alt))
{
}

TableOptions TableOptions::checked(TableLayout layout, int scale, std::string alt)
{
    if (scale < 1 || scale > maxTableScale)
        throw messages::scaleNotValid(scale, maxTableScale);
    return TableOptions(layout, scale, std::move(alt));
}

} // namespace corvalen
