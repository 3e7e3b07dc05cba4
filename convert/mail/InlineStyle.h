#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvalen::convert {

// The declarations of a style attribute, "display:block; margin: 0 auto",
// each property's name in lower case and its value trimmed, "!important"
// dropped; a semicolon inside quotes or brackets (a url) does not end one.
using StyleDeclarations = std::vector<std::pair<std::string, std::string>>;
StyleDeclarations parseInlineStyle(std::string_view style);

// The last value of a property, as CSS takes the last one written.
std::optional<std::string> propertyValue(const StyleDeclarations& style, std::string_view name);

// A length: CSS pixels, or a percentage of the container.
struct Length {
    double value = 0;
    bool percent = false;
};

// A CSS length in pixels ("600px", "0") or percent ("100%"); nothing for
// "auto", other units and anything else.
std::optional<Length> cssLength(std::string_view value);

// An HTML dimension attribute as browsers read it: the leading number
// ("600", "600px" and "600.5" are 600 pixels, "100%" a percentage); nothing
// when it has no number.
std::optional<Length> htmlLength(std::string_view value);

} // namespace corvalen::convert
