#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/TableOptions.h"

namespace corvalen::convert {

// The layouts by the names every front end and the report use.
inline constexpr std::array<std::pair<std::string_view, TableLayout>, 4> layoutNames{{
    {"classic", TableLayout::classic},
    {"exact", TableLayout::exact},
    {"compact", TableLayout::compact},
    {"email", TableLayout::email},
}};

inline std::optional<TableLayout> layoutNamed(std::string_view name)
{
    for (const auto& [layoutName, layout] : layoutNames)
        if (layoutName == name)
            return layout;
    return std::nullopt;
}

inline std::string_view nameOf(TableLayout layout)
{
    for (const auto& [layoutName, named] : layoutNames)
        if (named == layout)
            return layoutName;
    return "classic";
}

} // namespace corvalen::convert
