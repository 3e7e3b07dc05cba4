#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/TableOptions.h"
#include "picture/Colour.h"

namespace corvalen::convert {

// How a front end names its options in the messages below: the converter
// by its flags ("--scale", "--alt TEXT"), the package by its option names.
struct OptionNames {
    std::string scale;
    std::string alt;
    std::string background;
    std::string maxBytes;
    std::string maxPixels;
};

inline const OptionNames converterOptionNames{"--scale", "--alt TEXT", "--background", "--max-bytes", "--max-pixels"};

// The conversion options as a front end was given them, as text; none where
// not given.
struct OptionTexts {
    std::optional<std::string> layout;
    std::optional<std::string> scale;
    std::optional<std::string> alt;
    std::optional<std::string> background;
    std::optional<std::string> maxBytes;
    std::optional<std::string> maxPixels;
};

// The options once checked, with the defaults where none was given: the
// compact layout, each pixel drawn once, and the email layout's budget.
struct CheckedOptions {
    TableLayout layout = TableLayout::compact;
    int scale = 1;
    std::string alt;
    std::optional<Colour> background;
    std::uint64_t maxBytes = 0;  // 0: no budget
    std::uint64_t maxPixels = 0; // 0: the built-in limit
};

// The options checked in one order for every front end: the checked
// options, or the message of the first rule they break.
std::variant<CheckedOptions, std::string> checkOptions(const OptionTexts& texts, const OptionNames& names);

// The budget a table keeps when none is given: mail readers clip long
// messages, so the email layout keeps one; the others none.
std::uint64_t defaultMaxBytes(TableLayout layout);

// Decimal digits only, no sign or spaces, above 0 and within 64 bits.
std::optional<std::uint64_t> positiveWholeNumber(const std::string& text);

// "unknown layout 'x'; the layouts are classic, exact, compact and email"
std::string unknownLayout(const std::string& name);
// "--max-bytes takes a whole number of bytes above 0, not 'x'"
std::string notAPositiveWholeNumber(const std::string& option, const std::string& unit, const std::string& given);
// "--background takes a colour as #RRGGBB or #RGB, not 'x'"
std::string notAColour(const std::string& option, const std::string& given);
// "--scale takes a whole number from 1 to 16, not 'x'"
std::string notAScale(const std::string& option, const std::string& given);
// "--scale needs the exact, compact or email layout: ..."
std::string classicScale(const std::string& option);
// "--alt TEXT needs a text for screen readers to announce"
std::string emptyAlt(const std::string& option);
// "--alt TEXT is not UTF-8 text"
std::string altNotUtf8(const std::string& option);

} // namespace corvalen::convert
